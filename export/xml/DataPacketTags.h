#pragma once
// The element names of the data-packet layout, shared by its writer (TExporterXML) and its reader.

#include <QString>

namespace DataPacketTags {
inline const QString Datapacket = QStringLiteral("DATAPACKET");
inline const QString Metadata = QStringLiteral("METADATA");
inline const QString Fields = QStringLiteral("FIELDS");
inline const QString Field = QStringLiteral("FIELD");
inline const QString RowData = QStringLiteral("ROWDATA");
inline const QString Row = QStringLiteral("ROW");
}  // namespace DataPacketTags
