#pragma once
// The program's own failures: a refused database write, a text that is not a date or
// a number. Event handlers let them escape; the window layer shows their text.
#include <QString>
#include <stdexcept>

namespace tavarel {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The database refused a statement, or could not be opened.
class DatabaseError : public Error {
public:
    using Error::Error;
};

// A text that is not a date or not a number.
class ConversionError : public Error {
public:
    using Error::Error;
};

// A refusal the user was already told of, given again to the same unchanged text: it stops
// what asked, as the first did, but is not shown a second time (the error display beeps).
class ToldError : public Error {
public:
    using Error::Error;
};

} // namespace tavarel
