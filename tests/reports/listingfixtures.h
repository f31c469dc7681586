#pragma once
// Shared by the report window tests: ledger rows and accounts written straight into the
// database, the four listing windows by short name, a print driven through the dialog hooks
// (the preview is "shown" without blocking and its prepared report kept), and readers of
// what it printed.
#include "data/undatamodule1.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/edits.h"
#include "report/prepared.h"
#include "report/previewdialog.h"
#include "reports/unrelatdespesas.h"
#include "reports/unrelatpagar.h"
#include "reports/unrelatreceber.h"
#include "reports/unrelatreceitas.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <functional>
#include <optional>

namespace fx {

struct Row {
    int id;
    QDate date;
    QString tipo;     // "C", "T", "I"
    QString pag;      // "S", "N"
    double entrada = 0;
    double saida = 0;
    QString nome = QStringLiteral("Cliente");
    QString plano = QStringLiteral("Plano");
    QString subplano = QStringLiteral("Subplano");
    QString conta = QStringLiteral("CAIXA");
    int contacaixa = 1;
    int empresa = 1;
};

// Written in one transaction, with bound values.
inline void insertRows(const QList<Row> &rows)
{
    QSqlDatabase &d = DataModule1->Datamodule1.database();
    d.transaction();
    {
        QSqlQuery q(d);
        q.prepare(QStringLiteral(
            "INSERT INTO CAIXA (ID_CAIXA, DATACAIXA, CODIGOEMPRESA, NOME, ENTRADA, SAIDA, TIPOLANCAMENTO, "
            "PAGAMENTO, HISTORICO, PLANODECONTAS, PLANODECONTAS2, CONTA, CONTACAIXA) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const Row &r : rows) {
            q.bindValue(0, r.id);
            q.bindValue(1, r.date);
            q.bindValue(2, r.empresa);
            q.bindValue(3, r.nome);
            q.bindValue(4, r.entrada);
            q.bindValue(5, r.saida);
            q.bindValue(6, r.tipo);
            q.bindValue(7, r.pag);
            q.bindValue(8, QStringLiteral("Histórico %1").arg(r.id));
            q.bindValue(9, r.plano);
            q.bindValue(10, r.subplano);
            q.bindValue(11, r.conta);
            q.bindValue(12, r.contacaixa);
            if (!q.exec())
                qFatal("insert failed: %s", qPrintable(q.lastError().text()));
        }
    }
    d.commit();
}

inline void insertAccounts(const QList<QPair<int, QString>> &accounts)
{
    QSqlDatabase &d = DataModule1->Datamodule1.database();
    d.transaction();
    {
        QSqlQuery q(d);
        q.prepare(QStringLiteral("INSERT INTO CONTAS (CODIGOCONTA, CONTA) VALUES (?, ?)"));
        for (const auto &a : accounts) {
            q.bindValue(0, a.first);
            q.bindValue(1, a.second);
            if (!q.exec())
                qFatal("insert failed: %s", qPrintable(q.lastError().text()));
        }
    }
    d.commit();
}

inline ListingReportWindow *window(const QString &name)
{
    if (name == QLatin1String("receitas")) return FRrelatreceitas;
    if (name == QLatin1String("receber")) return FRrelatreceber;
    if (name == QLatin1String("pagar")) return FRrelatpagar;
    if (name == QLatin1String("despesas")) return FRrelatdespesas;
    qFatal("no listing window %s", qPrintable(name));
}

inline LabelButton *orderingButton(ListingReportWindow *w, const QString &ordem)
{
    return ordem == QLatin1String("data") ? w->BTdata : ordem == QLatin1String("nome") ? w->BTnome : w->BTplano;
}

// What one click on "Visualizar Relatório" did.
struct Printed {
    std::optional<report::PreparedReport> report; // as the preview showed it
    QStringList errors;
    QStringList messages;
    QStringList problems;
    int modals = 0;
};

// Types the period and clicks the print button of any report window; the preview, if one
// opens, is handed to `atPreview` and then closed. `outer`: the caller's script (for save
// paths); one print per script, as an unused preview driver stays queued in it.
inline Printed printWindow(ReportWindow *w, const QString &ini, const QString &fim,
                           const std::function<void(report::PreviewDialog &)> &atPreview = {},
                           dialogs::ScopedDialogScript *outer = nullptr,
                           const std::function<void()> &beforeClick = {})
{
    std::optional<dialogs::ScopedDialogScript> own;
    dialogs::ScopedDialogScript &script = outer ? *outer : own.emplace();
    Printed out;
    script.drive([&](QDialog *d) {
        if (auto *p = qobject_cast<report::PreviewDialog *>(d)) {
            out.report = p->report();
            if (atPreview)
                atPreview(*p);
        }
        d->close();
    });
    w->medtini->setText(ini);
    w->medtfim->setText(fim);
    if (beforeClick)
        beforeClick();
    w->BTimprimir->click();
    for (const auto &e : script.events())
        if (e.kind == dialogs::ScopedDialogScript::Kind::Modal)
            ++out.modals;
    out.errors = script.errors();
    out.messages = script.messages();
    out.problems = script.problems();
    return out;
}

// The same for a listing window, with the ordering picked before the print.
inline Printed print(ListingReportWindow *w, const QString &ini, const QString &fim, const QString &ordem,
                     const std::function<void(report::PreviewDialog &)> &atPreview = {},
                     dialogs::ScopedDialogScript *outer = nullptr)
{
    return printWindow(w, ini, fim, atPreview, outer, [&] { orderingButton(w, ordem)->click(); });
}

// "memo:text" of every item printed by the named memos, in print order.
inline QStringList trace(const report::PreparedReport &r, const QStringList &memoNames)
{
    QStringList out;
    for (const auto &page : r.pages)
        for (const auto &item : page.items)
            if (memoNames.contains(item.memoName()))
                out << item.memoName() + QLatin1Char(':') + item.text;
    return out;
}

inline QStringList texts(const report::PreparedReport &r, const QString &memoName)
{
    QStringList out;
    for (const auto &page : r.pages)
        for (const auto &item : page.items)
            if (item.memoName() == memoName)
                out << item.text;
    return out;
}

// An account statement of `lines` postings on Letter landscape pages, several of them:
// every item inside the margins, the headings on the first page only and the totals
// after the last line only.
inline void checkStatementPages(const report::PreparedReport &r, int lines)
{
    QCOMPARE(r.page.width, 279.4);
    QCOMPARE(r.page.height, 215.9);
    QVERIFY(r.pageCount() >= 2);
    QCOMPARE(texts(r, "Numero").size(), lines);

    const double bottom = r.page.height - r.page.marginBottom;
    for (int pg = 0; pg < r.pageCount(); ++pg) {
        int headings = 0, totals = 0;
        for (const auto &item : r.pages[pg].items) {
            QVERIFY(item.rect.bottom() <= bottom + 0.01);
            QVERIFY(item.rect.right() <= r.page.width - r.page.marginRight + 0.01);
            headings += item.memoName() == "CabecalhoData";
            totals += item.memoName() == "TotalEntrada" || item.memoName() == "Saldofinal";
        }
        QCOMPARE(headings, pg == 0 ? 1 : 0);
        QCOMPARE(totals, pg == r.pageCount() - 1 ? 2 : 0);
    }
}

} // namespace fx
