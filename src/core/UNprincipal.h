#pragma once
// The main window: top bar, side menu of four pages, and on the selected page the buttons
// that open every other window. Closing it ends the program.
#include "forms/form.h"

#include <QList>

class PanelButton;
class QGroupBox;
class QLabel;
class QToolButton;

class TFRprincipal : public Form {
    Q_OBJECT
public:
    explicit TFRprincipal(QWidget *parent = nullptr);

    QLabel *Barrasuperior;
    QWidget *Barralateral;
    PanelButton *MenuFinanceiro;
    PanelButton *MenuCadastro;
    PanelButton *MenuConfig;
    PanelButton *MenuRelatorios;
    QLabel *LBversao;
    QGroupBox *PainelFinanceiro;
    QGroupBox *PainelCadastro;
    QGroupBox *PainelConfig;
    QGroupBox *PainelRelatorios;

    void MenuFinanceiroClick();
    void MenuCadastroClick();
    void MenuConfigClick();
    void MenuRelatoriosClick();

    void BTfinanceiro1Click();
    void BTfinanceiro2Click();
    void BTfinanceiro3Click();
    void BTfinanceiro4Click();
    void BTfinanceiro5Click();
    void BTfinanceiro6Click();
    void BTfinanceiro8Click();
    void BTfinanceiro9Click();
    void BTcadastro1Click();
    void BTcadastro3Click();
    void BTcadastro4Click();
    void BTcadastro2Click();
    void BTfinanceiro12Click();
    void BTfinanceiro13Click();
    void BTfinanceiro14Click();
    void BTfinanceiro15Click();
    void SpeedButton13Click();
    void SpeedButton14Click();
    void SpeedButton15Click();
    void SpeedButton16Click();
    void SpeedButton17Click();
    void SpeedButton18Click();
    void SpeedButton19Click();

    // The page buttons, by caption (tests press them as a user would).
    QToolButton *pageButton(const QString &caption) const;

    // The tutorial video page opened by "VÍDEO TUTORIAL SISTEMA".
    static const char *const TutorialAddress;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void buildLayout();
    void selectMenu(PanelButton *item);
    QGroupBox *makePage(const QString &caption);
    QToolButton *addPageButton(QGroupBox *page, const QString &caption, int index, int icon,
                               void (TFRprincipal::*handler)());

    QList<QToolButton *> m_pageButtons;
};

extern TFRprincipal *FRprincipal;
