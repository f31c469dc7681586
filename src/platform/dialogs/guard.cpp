#include "dialogs/guard.h"

#include "dialogs/dialogs.h"
#include "error.h"

namespace dialogs {

QString errorText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const tavarel::Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Erro inesperado");
    }
}

bool runGuarded(const std::function<void()> &handler)
{
    if (!handler)
        return true;
    std::exception_ptr failure;
    try {
        handler();
        return true;
    } catch (const tavarel::ToldError &) {
        beep();
        return false;
    } catch (...) {
        failure = std::current_exception();
    }
    // Shown outside the catch block: the error display may run a modal loop, and a nested
    // exception there must not meet a half-finished handler.
    showError(errorText(failure));
    return false;
}

std::function<void()> guarded(std::function<void()> handler)
{
    return [h = std::move(handler)] { runGuarded(h); };
}

} // namespace dialogs
