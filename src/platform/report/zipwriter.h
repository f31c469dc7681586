#pragma once
// A zip archive of in-memory parts (the DOCX package).
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace report {

using ZipEntries = std::vector<std::pair<QString, QByteArray>>;

bool writeZip(const QString &path, const ZipEntries &entries, QString *error);

} // namespace report
