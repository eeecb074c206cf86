#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

class TableRow;

/// A recording device in memory: the shared record every saver links its rows to.
class Device
{
public:
    Device(std::optional<int64_t> id, QString serialNumber, std::optional<QString> manufacturerId,
        QString manufacturer, QString product, QString deviceType);

    std::optional<int64_t> id() const { return m_id; }
    const QString &serialNumber() const { return m_serialNumber; }
    const std::optional<QString> &manufacturerId() const { return m_manufacturerId; }
    const QString &manufacturer() const { return m_manufacturer; }
    const QString &product() const { return m_product; }
    const QString &deviceType() const { return m_deviceType; }

    /// Only the id can be replaced.
    Device copyWith(std::optional<int64_t> id) const;

    /// "id", "serial_number", "manufacturer", "product", "device_type"; manufacturerId is not
    /// written.
    ValueMap toMap() const;
    QString toJson() const;
    /// Fails with a type error when a key is missing or of the wrong kind.
    static Result<Device> fromMap(const ValueMap &map);
    /// From a devices row, all six fields.
    static Device fromRow(const TableRow &row);

    /// Equality, hash and text ignore manufacturerId.
    bool operator==(const Device &other) const;
    bool operator!=(const Device &other) const { return !(*this == other); }
    size_t hash() const;
    QString toString() const;

private:
    std::optional<int64_t> m_id;
    QString m_serialNumber;
    std::optional<QString> m_manufacturerId;
    QString m_manufacturer;
    QString m_product;
    QString m_deviceType;
};

} // namespace velmora
