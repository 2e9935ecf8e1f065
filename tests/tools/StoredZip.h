#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtEndian>

// Writes ZIP archives with any names and any declared sizes, also those a
// packer would never write ("../x", "/tmp/x", an entry that claims to unpack
// to a petabyte), so that tests can hand the unpacker a hostile archive.
namespace palvex::test {

inline quint32 crc32Of(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// One entry as it lies in the archive: its bytes as stored (compressed for
// method 8) and what its headers say of the unpacked file.
struct RawZipEntry {
    QByteArray name;
    QByteArray stored;
    quint16 method = 0; // 0 stored, 8 deflated
    quint32 crc = 0;
    quint64 declaredSize = 0; // from 4 GiB on the headers carry a ZIP64 field
};

// An entry of real bytes, deflated the way zlib does it.
inline RawZipEntry deflatedEntry(const QByteArray& name, const QByteArray& data) {
    // qCompress gives a 4-byte length, the zlib header (2 bytes), the raw
    // deflate stream and the Adler-32 (4 bytes).
    const QByteArray zlib = qCompress(data, 9);
    return {name, zlib.mid(6, zlib.size() - 10), 8, crc32Of(data), quint64(data.size())};
}

inline QByteArray rawZip(const QList<RawZipEntry>& entries) {
    QByteArray out;
    QByteArray central;
    auto u16 = [](QByteArray& b, quint16 v) {
        char raw[2];
        qToLittleEndian(v, raw);
        b.append(raw, 2);
    };
    auto u32 = [](QByteArray& b, quint32 v) {
        char raw[4];
        qToLittleEndian(v, raw);
        b.append(raw, 4);
    };
    auto u64 = [](QByteArray& b, quint64 v) {
        char raw[8];
        qToLittleEndian(v, raw);
        b.append(raw, 8);
    };
    for (const RawZipEntry& e : entries) {
        const quint32 offset = quint32(out.size());
        const bool zip64 = e.declaredSize >= 0xFFFFFFFFu;
        const quint16 version = zip64 ? 45 : 20;
        QByteArray extra;
        if (zip64) {
            u16(extra, 0x0001);
            u16(extra, 16);
            u64(extra, e.declaredSize);
            u64(extra, quint64(e.stored.size()));
        }
        const quint32 size32 = zip64 ? 0xFFFFFFFFu : quint32(e.declaredSize);
        const quint32 stored32 = zip64 ? 0xFFFFFFFFu : quint32(e.stored.size());

        u32(out, 0x04034b50);
        u16(out, version);
        u16(out, 0);
        u16(out, e.method);
        u16(out, 0);
        u16(out, 0x21); // 1 January 1980
        u32(out, e.crc);
        u32(out, stored32);
        u32(out, size32);
        u16(out, quint16(e.name.size()));
        u16(out, quint16(extra.size()));
        out += e.name;
        out += extra;
        out += e.stored;

        u32(central, 0x02014b50);
        u16(central, version);
        u16(central, version);
        u16(central, 0);
        u16(central, e.method);
        u16(central, 0);
        u16(central, 0x21);
        u32(central, e.crc);
        u32(central, stored32);
        u32(central, size32);
        u16(central, quint16(e.name.size()));
        u16(central, quint16(extra.size()));
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u32(central, 0);
        u32(central, offset);
        central += e.name;
        central += extra;
    }
    const quint32 centralOffset = quint32(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, quint16(entries.size()));
    u16(out, quint16(entries.size()));
    u32(out, quint32(central.size()));
    u32(out, centralOffset);
    u16(out, 0);
    return out;
}

// An archive of stored (uncompressed) entries.
inline QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>>& entries) {
    QList<RawZipEntry> raw;
    for (const auto& [name, data] : entries)
        raw.append({name, data, 0, crc32Of(data), quint64(data.size())});
    return rawZip(raw);
}

} // namespace palvex::test
