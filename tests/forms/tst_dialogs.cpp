// Messages, questions and the error display through their hooks; handlers bound so that a
// failure is shown and ends the handler; modal windows driven by a test script.
#include "dialogs/dialogs.h"
#include "dialogs/dialogscript.h"
#include "dialogs/guard.h"
#include "error.h"
#include "forms/buttons.h"
#include "forms/edits.h"
#include "forms/form.h"
#include "typing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <stdexcept>

using dialogs::ScopedDialogScript;

namespace {

// A modal form whose SALVAR button stores the name before asking whether to save. Only a yes
// answer closes it, so saved is filled even when the answer is no.
class Editor : public Form {
public:
    Editor()
    {
        auto *layout = new QVBoxLayout(body());
        name = new Edit(body());
        layout->addWidget(name);
        save = new PanelButton(QStringLiteral("SALVAR"), body());
        layout->addWidget(save);
        save->setOnClick([this] {
            saved = name->text();
            if (dialogs::askYesNo(QStringLiteral("Deseja salvar?")))
                close();
        });
    }
    Edit *name;
    PanelButton *save;
    QString saved;
};

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void failureEndsHandlerAndIsShown_data();
    void failureEndsHandlerAndIsShown();
    void boundSignalHandlerIsGuarded();
    void questionsAnsweredInOrder();
    void unscriptedDialogsAreReported();
    void modalWindowDrivenByScript();
    void scriptRestoresHooks();
    void portugueseButtonTexts();
    void openingThatFailsIsTold_data();
    void openingThatFailsIsTold();
};

void TestDialogs::failureEndsHandlerAndIsShown_data()
{
    // kind chooses the exception type thrown: 0 is a conversion error, 1 a database error, 2 a
    // standard exception. shown is both its message and the expected error text.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("conversion error") << 0 << QStringLiteral("'12,x' não é um valor válido");
    QTest::newRow("database error") << 1 << QStringLiteral("violação de chave primária");
    QTest::newRow("standard exception") << 2 << QStringLiteral("falha qualquer");
}

void TestDialogs::failureEndsHandlerAndIsShown()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    ScopedDialogScript script;
    // runGuarded catches each of the three exception types, shows its message as an error and
    // returns false.
    const bool ok = dialogs::runGuarded([&] {
        if (kind == 0)
            throw tavarel::ConversionError(shown);
        if (kind == 1)
            throw tavarel::DatabaseError(shown);
        throw std::runtime_error(shown.toStdString());
    });
    QVERIFY(!ok);
    QCOMPARE(script.errors(), QStringList{shown});
    // The error is the only event, so nothing else was shown alongside it.
    QCOMPARE(script.events().size(), 1);
}

void TestDialogs::boundSignalHandlerIsGuarded()
{
    ScopedDialogScript script;
    QLineEdit sender;
    int runs = 0;
    // The bound handler is guarded: its exception is shown as an error instead of escaping the
    // signal. That is why the second setText still runs it.
    dialogs::bind(&sender, &QLineEdit::textChanged, [&] {
        ++runs;
        throw tavarel::DatabaseError(QStringLiteral("conjunto fechado"));
    });
    sender.setText(QStringLiteral("a"));
    sender.setText(QStringLiteral("b"));
    QCOMPARE(runs, 2); // the program went on after the first failure
    QCOMPARE(script.errors(), QStringList({QStringLiteral("conjunto fechado"), QStringLiteral("conjunto fechado")}));
}

void TestDialogs::questionsAnsweredInOrder()
{
    ScopedDialogScript script;
    // Answers are queued and used in order: the first question gets yes, the second no.
    script.answer(true);
    script.answer(false);
    QVERIFY(dialogs::askYesNo(QStringLiteral("Deseja excluir o Lançamento?")));
    dialogs::showMessage(QStringLiteral("Registro excluído"));
    QVERIFY(!dialogs::askYesNo(QStringLiteral("Deseja efetuar a TRANSFERÊNCIA?")));
    dialogs::showInformation(QStringLiteral("Backup realizado"));

    QCOMPARE(script.questions(), QStringList({QStringLiteral("Deseja excluir o Lançamento?"),
                                              QStringLiteral("Deseja efetuar a TRANSFERÊNCIA?")}));
    QCOMPARE(script.messages(), QStringList{QStringLiteral("Registro excluído")});
    QCOMPARE(script.informations(), QStringList{QStringLiteral("Backup realizado")});
    // Event 1 is the message that came between the two questions, so events keep the call order
    // across kinds.
    QCOMPARE(script.events().at(1).kind, ScopedDialogScript::Kind::Message); // order kept
    QVERIFY(script.problems().isEmpty());
    // Zero unused entries means both queued answers were taken.
    QCOMPARE(script.unusedScript(), 0);
}

void TestDialogs::unscriptedDialogsAreReported()
{
    ScopedDialogScript script;
    Editor editor;
    QVERIFY(!dialogs::askYesNo(QStringLiteral("Deseja sair?"))); // no answer: "Não"
    editor.showModal();                                         // no driver: not shown
    QVERIFY(!editor.isVisible());
    script.drive([](QDialog *) {}); // leaves the window open
    editor.showModal();
    QVERIFY(!editor.isVisible());
    // The three problems are the unanswered question, the modal window with no driver, and the
    // driver that left the window open. Each showModal returns with the window hidden.
    QCOMPARE(script.problems().size(), 3);
}

void TestDialogs::modalWindowDrivenByScript()
{
    ScopedDialogScript script;
    Editor editor;
    // The driver runs inside showModal and receives the dialog being shown. Each answer is queued
    // just before the click that asks the question.
    script.drive([&](QDialog *shown) {
        QCOMPARE(shown, &editor);
        typing::typeText(editor.name, QStringLiteral("José"));
        script.answer(false);
        QTest::mouseClick(editor.save, Qt::LeftButton); // "Não": stays open
        QVERIFY(editor.isVisible());
        script.answer(true);
        QTest::mouseClick(editor.save, Qt::LeftButton); // "Sim": closes
    });
    editor.showModal();

    QVERIFY(!editor.isVisible());
    QCOMPARE(editor.saved, QStringLiteral("José"));
    QCOMPARE(script.questions().size(), 2);
    QVERIFY2(script.problems().isEmpty(), qPrintable(script.problems().join('|')));
}

void TestDialogs::scriptRestoresHooks()
{
    int outer = 0;
    dialogs::Hooks saved = dialogs::hooks();
    // Hooks are global. The script replaces them for its lifetime and restores them on
    // destruction, so "fora" reaches this outer hook and "dentro" does not.
    dialogs::hooks().message = [&](const QString &) { ++outer; };
    {
        ScopedDialogScript script;
        dialogs::showMessage(QStringLiteral("dentro"));
        QCOMPARE(script.messages().size(), 1);
    }
    dialogs::showMessage(QStringLiteral("fora"));
    QCOMPARE(outer, 1);
    // The original hooks are put back so later tests do not count into outer.
    dialogs::hooks() = saved;
}

void TestDialogs::portugueseButtonTexts()
{
    QVERIFY(dialogs::installPortugueseTranslations());
    // The standard Yes and No buttons take their texts from the QPlatformTheme context, so these
    // lookups show what the dialogs will display.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Sim"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Não"));
}

// A folder, file or web address that no program of the desktop could open is named in a
// message; one that opened tells nothing.
void TestDialogs::openingThatFailsIsTold_data()
{
    // kind picks the target that is opened. told is the expected message, with %1 standing for the
    // target's name; an empty told means no message.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("told");
    QTest::newRow("folder opened") << "folder" << true << "";
    QTest::newRow("folder") << "folder" << false
                            << "Não foi possível abrir a pasta %1: nenhum programa deste computador conseguiu abri-la.";
    QTest::newRow("missing folder") << "missing folder" << false
                                    << "Não foi possível abrir a pasta %1: nenhum programa deste computador conseguiu abri-la.";
    QTest::newRow("file") << "file" << false
                          << "Não foi possível abrir o arquivo %1: nenhum programa deste computador conseguiu abri-lo.";
    QTest::newRow("web address opened") << "web address" << true << "";
    QTest::newRow("web address") << "web address" << false
                                 << "Não foi possível abrir o endereço %1: nenhum programa deste computador conseguiu abri-lo.";
}

void TestDialogs::openingThatFailsIsTold()
{
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    QFETCH(QString, told);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString target = dir.path();
    // The missing folder is a path inside the temporary folder that is never created. The file is
    // created empty by opening it for writing.
    if (kind == QLatin1String("missing folder")) {
        target = dir.filePath(QStringLiteral("Manual"));
    } else if (kind == QLatin1String("file")) {
        target = dir.filePath(QStringLiteral("manual.pdf"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("web address")) {
        target = QStringLiteral("https://www.exemplo.com.br/tutorial?v=1&t=2");
    }
    // The script starts after the target exists. refuseOpens makes its opening report failure.
    ScopedDialogScript script;
    if (!opens)
        script.refuseOpens();
    QCOMPARE(dialogs::openDocument(target), opens);
    // The opening request is recorded with the target as given, whether or not it opened.
    QCOMPARE(script.texts(ScopedDialogScript::Kind::OpenDocument), QStringList{target});
    // Folders and files are named with native separators; the web address is named as written.
    const QString named = kind == QLatin1String("web address") ? target : QDir::toNativeSeparators(target);
    QCOMPARE(script.messages(), told.isEmpty() ? QStringList() : QStringList{told.arg(named)});
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
