#pragma once
// An export is written under a temporary name in the chosen folder and renamed when it is
// complete, so that a failed export never leaves a half-written file under the chosen name.
#include <QString>

namespace report {

class AtomicFile {
public:
    explicit AtomicFile(const QString &target);
    ~AtomicFile(); // removes the temporary file unless committed
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;
    AtomicFile(AtomicFile &&other) noexcept;

    // Reserves the temporary file beside the target. False (with the reason) when the folder
    // does not exist or cannot be written.
    bool create(QString *error);
    const QString &tempPath() const { return m_temp; }
    const QString &target() const { return m_target; }
    // Puts the finished file under the target name, replacing an older file.
    bool commit(QString *error);

private:
    QString m_target;
    QString m_temp;
    bool m_committed = false;
};

} // namespace report
