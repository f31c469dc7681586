#pragma once
// The quick register: adds a customer or supplier by name only, from the "+" of the posting
// and forecast windows, while the posting being typed there stays open and usable.
#include "forms/form.h"

#include <QPointer>

class DBEdit;
class LabelButton;

class TFRcadastrorapido : public Form {
    Q_OBJECT
public:
    explicit TFRcadastrorapido(QWidget *parent = nullptr);
    ~TFRcadastrorapido() override;

    // The one way to open this window: shows it beside `opener` (the window whose "+" was
    // clicked) and returns at once, without waiting. Both windows then take input, also
    // while the opener is itself shown modally. A new row is inserted into `cadastro` as the
    // opener left it; "Salvar Cadastro" writes it. Closing, by its close icon, after saving,
    // or because the opener closed, reloads `cadastro` by name, so the opener's customer list
    // offers the new name at once. Called again while the window is open, it only brings the
    // window to the front.
    void showModeless(QWidget *opener);

    LabelButton *Image2; // the title panel's close icon
    DBEdit *DBcodigo;
    DBEdit *DBnome;
    LabelButton *BTbaixar; // "Salvar Cadastro"

    void BTbaixarClick();
    void Image2Click();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void novaLinha();
    void linhaTomada();
    void retomarLinha();
    void soltarDoAbridor();

    QPointer<QWidget> m_opener;
    bool m_ownRow = false;  // our new row is the pending insert of `cadastro`
    bool m_busy = false;    // our own writes and reloads are under way
    QString m_typedName;    // the name as the user typed it
};

extern TFRcadastrorapido *FRcadastrorapido;
