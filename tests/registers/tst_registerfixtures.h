#pragma once
// Shared by the register tests: a fresh database and every window per test, rows put
// straight into the tables, what the tables hold afterwards, and a user's typing.
#include "../forms/typeover.h"
#include "app/startup.h"
#include "data/undatamodule1.h"
#include "db/dataset.h"
#include "forms/focusflow.h"
#include "forms/form.h"
#include "testdb.h"

#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace fixtures {

inline void exec(const QString &sql) { DataModule1->Datamodule1.execute(sql); }

inline QList<QVariantList> rows(const QString &sql) { return queryRows(sql); }
inline QVariant scalar(const QString &sql) { return queryValue(sql); }

inline int count(const QString &table) { return scalar("SELECT COUNT(*) FROM " + table).toInt(); }

// Shows a window as its opener would (without a modal loop) and makes it the active one.
inline void open(Form *window)
{
    typing::activate(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    forms::flushDeferred();
}

// Replaces the text of an edit as a user would: focus, select all, type.
inline void typeInto(QLineEdit *edit, const QString &text) { typing::typeOver(edit, text); }

} // namespace fixtures
