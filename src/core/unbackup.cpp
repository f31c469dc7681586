/*
 * Builds the backup window (one tab with two coloured panel buttons and three lines of advice) and
 * handles its clicks. The backup click has DataModule1 release the database, checks that this
 * process no longer holds the file open, and only then copies it to the day's file from
 * backupFile. A successful copy is announced and the program quits. A failed one is reported with
 * its reason, and the database is reopened; if that reopen throws, the program quits. The folder
 * button opens the backup folder, and the close icon closes the window.
 */
#include "core/unbackup.h"

#include "data/undatamodule1.h"
#include "dialogs/dialogs.h"
#include "dialogs/guard.h"
#include "files.h"
#include "forms/buttons.h"
#include "paths.h"

#include <QDir>
#include <QLabel>
#include <QTabWidget>

TFRbackup *FRbackup = nullptr;

TFRbackup::TFRbackup(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FRbackup"));
    setTitle(QStringLiteral("BACKUP DOS DADOS"));
    buildLayout();
    // Its stored position: this window has no create handler to place it.
    move(220, 195);
}

void TFRbackup::buildLayout()
{
    // The height is the 40 of the title strip plus a 250 high body, which holds the 230 high tab
    // control placed at top 10.
    setFixedSize(640, 40 + 250);
    QWidget *b = body();

    Image2 = closeIcon();
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setOnClick([this] { Image2Click(); });

    PageControl1 = new QTabWidget(b);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(10, 10, 620, 230);
    auto *tab = new QWidget;
    PageControl1->addTab(tab, QStringLiteral("Backup"));

    // Each panel gets a bold white caption on the given colour, placed on the single tab at the
    // given geometry.
    auto makePanel = [tab](const char *name, const QString &caption, const QColor &colour, const QRect &geometry) {
        auto *panel = new PanelButton(caption, tab);
        panel->setObjectName(QLatin1String(name));
        QFont f = panel->font();
        f.setBold(true);
        panel->setFont(f);
        panel->setColor(colour);
        panel->setFontColor(Qt::white);
        panel->setGeometry(geometry);
        return panel;
    };
    BTfazerbackup = makePanel("BTfazerbackup", QStringLiteral("Fazer Backup Geral Dados"), tcolor(33023),
                              QRect(20, 20, 270, 60));
    BTfazerbackup->setOnClick([this] { BTfazerbackupClick(); });
    BTabrirpasta = makePanel("BTabrirpasta", QStringLiteral("Abrir Pasta de Backup"), tcolor(8421504),
                             QRect(320, 20, 270, 60));
    BTabrirpasta->setOnClick([this] { BTabrirpastaClick(); });

    auto makeAdvice = [tab](const char *name, const QString &text, int top) {
        auto *label = new QLabel(text, tab);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(20, top, 580, 20);
        return label;
    };
    Label1 = makeAdvice("Label1",
                        QStringLiteral("Depois de efetuar o BACKUP é altamente recomendável clicar em ABRIR PASTA DE BACKUP para "),
                        110);
    Label2 = makeAdvice("Label2",
                        QStringLiteral("verificar o arquivo gerado e, se possível, gravar em PENDRIVE ou outra mídia externa. "),
                        132);
    Label3 = makeAdvice("Label3",
                        QStringLiteral("O importante é ter o arquivo para recuperar os dados, caso necessário."), 154);
}

// For example, 5 March 2024 gives DADOS050324.GDB in the backup folder, so a second backup on the
// same day aims at the same path.
QString TFRbackup::backupFile(const QDate &day)
{
    // Digits only: the name does not depend on the locale.
    return AppPaths::backupDir() + QStringLiteral("/DADOS") + day.toString(QStringLiteral("ddMMyy"))
        + QStringLiteral(".GDB");
}

void TFRbackup::BTfazerbackupClick()
{
    const QString database = AppPaths::databaseFile();
    // The release must come before the open-file check below, or that check would find the
    // database still held by the engine.
    DataModule1->release();
    const QString target = backupFile(QDate::currentDate());
    // Copied only once the engine has let go of the file: a copy taken while it can still
    // write would not be a database one could restore.
    QString reason;
    bool copied = false;
    // While the file is still held, no copy is tried, and the reason names the database path with
    // native separators.
    if (files::isOpenInProcess(database))
        reason = QStringLiteral("o banco de dados %1 ainda estava aberto").arg(QDir::toNativeSeparators(database));
    else
        copied = files::copyFile(database, target, &reason);
    if (copied) {
        dialogs::showInformation(QStringLiteral("Backup realizado com sucesso !"));
        dialogs::showMessage(QStringLiteral("O sistema será finalizado automaticamente !!!"));
        dialogs::quitApplication();
        return;
    }
    dialogs::showMessage(QStringLiteral("#Atenção# - Problema ao fazer o BACKUP dos Dados"));
    // What went wrong, so that the user can fix it before trying again.
    dialogs::showMessage(QStringLiteral("O backup não foi gravado: %1. Verifique a pasta de backup %2 e faça o "
                                        "backup de novo.")
                             .arg(reason, QDir::toNativeSeparators(AppPaths::backupDir())));
    // Back to work on the same database; a program without it cannot go on.
    std::exception_ptr failure;
    // The exception is kept as a pointer so that the error dialog is shown outside the catch
    // block.
    try {
        DataModule1->reopen();
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a reopen that throws ends the program here; after a successful reopen the window stays
    // up for another try.
    if (failure) {
        dialogs::showError(dialogs::errorText(failure));
        dialogs::quitApplication();
    }
}

void TFRbackup::BTabrirpastaClick() { dialogs::openDocument(AppPaths::backupDir()); }

void TFRbackup::Image2Click() { close(); }
