/*
 * Turns errno values into short Portuguese reasons, and finds which errno a system message names.
 * One fixed table pairs each errno with its English strerror wording and a reason. reason() looks
 * an errno up there and otherwise falls back to strerror. errorNumberInText() scans the table in
 * order for a text holding either wording, and reasonInText() chains the two.
 */
#include "oserror.h"

#include <cerrno>
#include <cstring>

namespace oserror {

namespace {

// systemText lets a message in English be matched even when this process's strerror answers in
// another language.
struct Known {
    int errnum;
    const char *systemText; // as strerror() says it in English, which the engine passes on
    const char *reason;
};

// The first match wins, in table order. A text holding both "Not a directory" and "No such file or
// directory" yields ENOTDIR, which is listed before ENOENT.
const Known known[] = {
    {EACCES, "Permission denied", "sem permissão de acesso"},
    {EPERM, "Operation not permitted", "sem permissão de acesso"},
    {ENOSPC, "No space left on device", "não há espaço livre no disco"},
    {EDQUOT, "Disk quota exceeded", "a cota de disco do usuário acabou"},
    {EFBIG, "File too large", "o arquivo passou do tamanho permitido"},
    {EROFS, "Read-only file system", "o disco está protegido contra gravação"},
    {ENOTDIR, "Not a directory", "um arquivo ocupa o lugar de uma pasta"},
    {ENOENT, "No such file or directory", "o arquivo ou a pasta não existe"},
    {EISDIR, "Is a directory", "há uma pasta no lugar do arquivo"},
    {EIO, "Input/output error", "erro de leitura ou gravação no disco"},
};

} // namespace

QString reason(int errnum)
{
    for (const Known &k : known)
        if (k.errnum == errnum)
            return QString::fromUtf8(k.reason);
    // fromLocal8Bit, because strerror answers in the process locale's encoding.
    return QString::fromLocal8Bit(std::strerror(errnum));
}

int errorNumberInText(const QString &text)
{
    for (const Known &k : known)
        if (text.contains(QLatin1String(k.systemText), Qt::CaseInsensitive)
            || text.contains(QString::fromLocal8Bit(std::strerror(k.errnum)), Qt::CaseInsensitive))
            return k.errnum;
    // 0 means none found, as errno values are positive.
    return 0;
}

QString reasonInText(const QString &text)
{
    const int errnum = errorNumberInText(text);
    return errnum ? reason(errnum) : QString();
}

} // namespace oserror
