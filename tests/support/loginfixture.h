#pragma once
// Logging in as a user does: the login window shown, the name and the password typed, each
// sent on with Enter. The main window that opens goes to the caller's dialog script.
#include "../forms/typeover.h"
#include "core/unusuario.h"
#include "forms/edits.h"
#include "forms/focusflow.h"

#include <QtTest>

namespace fixtures {

inline void logIn(const QString &name, const QString &password)
{
    FRusuario->show();
    QApplication::setActiveWindow(FRusuario);
    QVERIFY(QTest::qWaitForWindowActive(FRusuario));
    forms::flushDeferred();
    const QList<QPair<Edit *, QString>> typed = {{FRusuario->EDusuario, name}, {FRusuario->EDsenha, password}};
    for (const auto &[edit, text] : typed) {
        typing::typeOver(edit, text);
        typing::pressEnter(edit);
        forms::flushDeferred();
    }
}

} // namespace fixtures
