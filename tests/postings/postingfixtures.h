#pragma once
// Shared by the posting tests: rows put straight into the ledger and the registers, rows
// read back from the database file (not from the shared datasets the windows hold), the
// four posting windows by kind, and a user's typing and clicking.
#include "../forms/typeover.h"
#include "data/undatamodule1.h"
#include "db/dataset.h"
#include "forms/focusflow.h"
#include "forms/form.h"
#include "postings/postingwindow.h"
#include "postings/unlancarcontaspag.h"
#include "postings/unlancarcontasrec.h"
#include "postings/unlancardespesas.h"
#include "postings/unlancarreceitas.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QVariantMap>
#include <QtTest>

namespace fixtures {

inline QString sqlText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QDate)
        return QStringLiteral("'%1'").arg(v.toDate().toString(Qt::ISODate));
    if (v.typeId() == QMetaType::QString)
        return QStringLiteral("'%1'").arg(v.toString().replace(QLatin1Char('\''), QStringLiteral("''")));
    return v.toString();
}

// One ledger row; keys are given, so the generator is moved past them first.
struct Ledger {
    explicit Ledger(int key) : id(key) {}
    int id;
    QString pagamento = QStringLiteral("S");
    double entrada = 0;
    double saida = 0;
    QDate data = QDate::currentDate().addDays(-10);
    QString nome;
    QString historico;
    QString nfdoc;
    QString tipo = QStringLiteral("C");
    QString conta;
    QVariant contacaixa;
    QString plano;
    QString subplano;
    QDate vencimento; // the due date a settlement keeps aside; none on older settled rows
};

inline QVariant orNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

inline void addLedger(const Ledger &r)
{
    db::Connection &c = DataModule1->Datamodule1;
    c.execute(QStringLiteral("ALTER SEQUENCE GEN_CAIXA_ID RESTART WITH 5000"));
    c.execute(QStringLiteral("INSERT INTO CAIXA (ID_CAIXA, DATACAIXA, CODIGOEMPRESA, NOME, ENTRADA, SAIDA, "
                             "CONTACAIXA, TIPOLANCAMENTO, PAGAMENTO, HISTORICO, PLANODECONTAS, PLANODECONTAS2, "
                             "CONTA, NFDOC, DATAVENCIMENTO) VALUES (%1, %2, 1, %3, %4, %5, %6, %7, %8, %9, %10, %11, "
                             "%12, %13, %14)")
                  .arg(r.id)
                  .arg(sqlText(r.data), sqlText(orNull(r.nome)), QString::number(r.entrada),
                       QString::number(r.saida), sqlText(r.contacaixa), sqlText(r.tipo), sqlText(r.pagamento),
                       sqlText(orNull(r.historico)))
                  .arg(sqlText(orNull(r.plano)), sqlText(orNull(r.subplano)), sqlText(orNull(r.conta)),
                       sqlText(orNull(r.nfdoc)), sqlText(r.vencimento.isValid() ? QVariant(r.vencimento) : QVariant())));
}

inline void addAccount(int code, const QString &name)
{
    DataModule1->Datamodule1.execute(
        QStringLiteral("INSERT INTO CONTAS (CODIGOCONTA, CONTA) VALUES (%1, %2)").arg(code).arg(sqlText(name)));
}

inline void addPlan(int id, const QString &plan, const QStringList &subPlans)
{
    db::Connection &c = DataModule1->Datamodule1;
    c.execute(QStringLiteral("INSERT INTO PLANODECONTAS (ID_PLANO1, PLANODECONTAS) VALUES (%1, %2)")
                  .arg(id)
                  .arg(sqlText(plan)));
    int sub = id * 100;
    for (const QString &s : subPlans)
        c.execute(QStringLiteral("INSERT INTO PLANODECONTAS2 (ID_PLANO2, PLANODECONTAS, PLANODECONTAS2, ID_PLANO1) "
                                 "VALUES (%1, %2, %3, %4)")
                      .arg(++sub)
                      .arg(sqlText(plan), sqlText(s))
                      .arg(id));
}

// Logs a user of the given company in, as the login window leaves it: the current row of
// the shared users dataset, noted as the logged-in user.
inline void loginAs(int company)
{
    DataModule1->Datamodule1.execute(
        QStringLiteral("INSERT INTO USUARIO (CODIGO, USUARIO, SENHA, CODIGOEMPRESA) "
                       "VALUES (GEN_ID(GEN_USUARIO_ID, 1), 'usuario%1', 'x', %1)")
            .arg(company));
    db::Dataset *u = DataModule1->usuarios;
    u->close();
    u->open();
    if (!u->locate(QStringLiteral("USUARIO"), QStringLiteral("usuario%1").arg(company)))
        qFatal("user not found");
    DataModule1->noteLogin();
}

// A fault for a test: the database refuses every ledger row written while the condition
// holds for it (e.g. "NEW.HISTORICO STARTING WITH 'X'"), as a full disk or a broken
// constraint would.
inline void refuseLedgerRows(const QString &condition)
{
    db::Connection &c = DataModule1->Datamodule1;
    c.execute(QStringLiteral("CREATE EXCEPTION E_TESTE_RECUSA 'gravação recusada pelo teste'"));
    c.execute(QStringLiteral("CREATE TRIGGER CAIXA_TESTE_RECUSA FOR CAIXA BEFORE INSERT OR UPDATE AS "
                             "BEGIN IF (%1) THEN EXCEPTION E_TESTE_RECUSA; END")
                  .arg(condition));
}

// Rows as the database holds them now.
inline QList<QVariantMap> dbRows(const QString &where = QString())
{
    db::ReadOnlyQuery q(&DataModule1->Datamodule1, QStringLiteral("check"));
    q.sqlAdd(QStringLiteral("SELECT * FROM CAIXA"));
    if (!where.isEmpty())
        q.sqlAdd(QStringLiteral("WHERE ") + where);
    q.sqlAdd(QStringLiteral("ORDER BY ID_CAIXA DESC"));
    q.open();
    QList<QVariantMap> rows;
    for (q.first(); !q.eof(); q.next()) {
        QVariantMap row;
        for (const auto &f : q.fields())
            row.insert(f->fieldName(), f->value());
        rows << row;
    }
    q.close();
    return rows;
}

inline QVariantMap dbRow(int id)
{
    const QList<QVariantMap> rows = dbRows(QStringLiteral("ID_CAIXA = %1").arg(id));
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

inline QList<int> dbIds(const QString &where)
{
    QList<int> ids;
    for (const QVariantMap &r : dbRows(where))
        ids << r.value(QStringLiteral("ID_CAIXA")).toInt();
    return ids;
}

// The ids the shared ledger dataset holds, in its order; its current row is left alone.
inline QList<int> heldIds()
{
    db::Dataset *ds = DataModule1->caixa;
    QList<int> ids;
    const int n = ds->recordCount();
    for (int i = 0; i < n; ++i)
        ids << ds->valueAt(i, DataModule1->caixaID_CAIXA).toInt();
    return ids;
}

// Typed amounts and how every window that reads money takes them: the largest amount to the
// cent, nothing past it, nothing below the cent (the ledger's month totals keep four decimals,
// and a row they do not add exactly breaks every balance built from them).
inline void amountRows()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // part of the error shown; empty: taken
    QTest::addColumn<double>("amount");
    const QString tooLarge = QStringLiteral("passa do maior valor aceito, 999.999.999.999,99");
    const QString decimals = QStringLiteral("tem mais de duas casas decimais");
    QTest::newRow("a cent") << "0,01" << "" << 0.01;
    QTest::newRow("the largest amount") << "999999999999,99" << "" << 999999999999.99;
    QTest::newRow("a trillion") << "1000000000000" << tooLarge << 0.0;
    QTest::newRow("ten to the 15th") << "1000000000000000" << tooLarge << 0.0;
    QTest::newRow("ten to the 18th") << "1000000000000000000" << tooLarge << 0.0;
    QTest::newRow("cents a double cannot hold") << "12345678901234567,89" << tooLarge << 0.0;
    QTest::newRow("half a cent") << "1,005" << decimals << 0.0;
    QTest::newRow("nine decimals") << "1,123456789" << decimals << 0.0;
}

// The month totals the database keeps for an account's rows: one column summed.
inline QVariant monthTotal(const QString &conta, const QString &column)
{
    db::ReadOnlyQuery q(&DataModule1->Datamodule1, QStringLiteral("check"));
    q.setSql(QStringLiteral("SELECT SUM(%1) AS TOTAL FROM CAIXAMES WHERE CONTA = %2").arg(column, sqlText(conta)));
    q.open();
    const QVariant total = q.fieldByName(QStringLiteral("TOTAL"))->value();
    q.close();
    return total;
}

// One month's total of one column, for an account (empty: the rows without one) and a state
// ("S" settled, "N" open); 0 where the month has no row.
inline double monthTotal(const QString &conta, const QString &pagamento, const QDate &month, const QString &column)
{
    db::ReadOnlyQuery q(&DataModule1->Datamodule1, QStringLiteral("check"));
    q.setSql(QStringLiteral("SELECT SUM(%1) AS TOTAL FROM CAIXAMES WHERE CONTA IS NOT DISTINCT FROM %2 "
                            "AND PAGAMENTO = %3 AND MES = %4")
                 .arg(column, sqlText(orNull(conta)), sqlText(pagamento),
                      sqlText(QDate(month.year(), month.month(), 1))));
    q.open();
    const double total = q.fieldByName(QStringLiteral("TOTAL"))->value().toDouble();
    q.close();
    return total;
}

// The four posting windows, by the kind they post.
inline PostingWindow *postingWindow(const QString &kind)
{
    if (kind == QLatin1String("receita"))
        return FRlancarreceitas;
    if (kind == QLatin1String("despesa"))
        return FRlancardespesas;
    if (kind == QLatin1String("receber"))
        return FRlancarcontasrec;
    if (kind == QLatin1String("pagar"))
        return FRlancarcontaspag;
    qFatal("unknown kind");
    return nullptr;
}

// A row of the kind with the given key and value.
inline Ledger ledgerOf(const QString &kind, int id, double value)
{
    Ledger r{id};
    const bool in = kind == QLatin1String("receita") || kind == QLatin1String("receber");
    r.pagamento = kind == QLatin1String("receita") || kind == QLatin1String("despesa") ? QStringLiteral("S")
                                                                                       : QStringLiteral("N");
    (in ? r.entrada : r.saida) = value;
    return r;
}

inline void showWindow(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    forms::flushDeferred();
}

// Focuses the edit as a click would, selects its text and types over it.
inline void typeInto(QWidget *edit, const QString &text)
{
    typing::typeOver(static_cast<QLineEdit *>(edit), text, Qt::MouseFocusReason);
}

// Chooses a row of a lookup combo as the user does: open the list, pick the row by its text.
// Returns false when the open list does not offer it.
inline bool pick(QComboBox *combo, const QString &text)
{
    combo->setFocus(Qt::MouseFocusReason);
    forms::flushDeferred();
    combo->showPopup();
    QCoreApplication::processEvents();
    const int row = combo->findText(text);
    combo->hidePopup();
    if (row < 0)
        return false;
    combo->setCurrentIndex(row);
    emit combo->activated(row);
    forms::flushDeferred();
    return true;
}

inline void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    forms::flushDeferred();
}

} // namespace fixtures
