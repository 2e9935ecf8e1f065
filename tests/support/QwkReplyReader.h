#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace palvex::test {

// The tests' own reader of the QWK reply message file, by the block
// layout alone: 1-based byte positions as a BBS's reply reader takes them.
struct ReadMessage {
    char status = 0;
    QByteArray area;       // 2-8
    QByteArray date;       // 9-16
    QByteArray time;       // 17-21
    QByteArray recipient;  // 22-46
    QByteArray sender;     // 47-71
    QByteArray subject;    // 72-96
    QByteArray password;   // 97-108
    QByteArray reference;  // 109-116
    QByteArray blockCount; // 117-122
    uchar active = 0;      // 123
    int conference = 0;    // 124-125
    int logical = 0;       // 126-127
    char tag = 0;          // 128
    QByteArray text;       // the text blocks
    qsizetype offset = 0;  // of the header block in the file
};

inline QByteArray bytesAt(const QByteArray& block, int first, int last) {
    return block.mid(first - 1, last - first + 1);
}

inline int word(const QByteArray& block, int first) {
    return uchar(block[first - 1]) | uchar(block[first]) << 8;
}

// Block 0 and the messages; a file that is not whole blocks fails the test.
inline std::pair<QByteArray, QList<ReadMessage>> readMessageFile(const QByteArray& file) {
    EXPECT_EQ(file.size() % 128, 0);
    QList<ReadMessage> messages;
    qsizetype at = 128;
    while (at + 128 <= file.size()) {
        const QByteArray block = file.mid(at, 128);
        ReadMessage m;
        m.status = block[0];
        m.area = bytesAt(block, 2, 8);
        m.date = bytesAt(block, 9, 16);
        m.time = bytesAt(block, 17, 21);
        m.recipient = bytesAt(block, 22, 46);
        m.sender = bytesAt(block, 47, 71);
        m.subject = bytesAt(block, 72, 96);
        m.password = bytesAt(block, 97, 108);
        m.reference = bytesAt(block, 109, 116);
        m.blockCount = bytesAt(block, 117, 122);
        m.active = uchar(block[122]);
        m.conference = word(block, 124);
        m.logical = word(block, 126);
        m.tag = block[127];
        m.offset = at;
        const int blocks = m.blockCount.trimmed().toInt();
        // A ballot is its header block alone.
        if (m.status == 'V') {
            EXPECT_EQ(blocks, 1) << "a ballot is one block";
        } else {
            EXPECT_GE(blocks, 2) << "every message has a header and a text block";
        }
        m.text = file.mid(at + 128, qsizetype(blocks - 1) * 128);
        at += qsizetype(std::max(blocks, 1)) * 128;
        messages << m;
    }
    EXPECT_EQ(at, file.size());
    return {file.left(128), messages};
}

// One section of the reply's HEADERS.DAT or VOTING.DAT as the importer
// reads it: "[name]", then "key = value" or "key: value" lines, the key
// ending at the first "=" or ":", blanks around key and value dropped.
struct ReadSection {
    QByteArray name;
    QList<QPair<QByteArray, QByteArray>> entries;
    // The value of key (letter case ignored); "(missing)" when absent.
    QByteArray value(const QByteArray& key) const {
        for (const auto& [k, v] : entries) {
            if (k.toLower() == key.toLower())
                return v;
        }
        return "(missing)";
    }
    bool has(const QByteArray& key) const { return value(key) != "(missing)"; }
};

// The sections in file order; every line must end in LF and be a section
// name, a key with its value or empty.
inline QList<ReadSection> readSections(const QByteArray& file) {
    QList<ReadSection> sections;
    if (!file.isEmpty()) {
        EXPECT_TRUE(file.endsWith('\n'));
    }
    for (const QByteArray& line : file.split('\n')) {
        EXPECT_FALSE(line.contains('\r'));
        if (line.isEmpty())
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            sections.append({line.mid(1, line.size() - 2), {}});
            continue;
        }
        const qsizetype equal = line.indexOf('=');
        const qsizetype colon = line.indexOf(':');
        const qsizetype sep = colon < 0 || (equal >= 0 && equal < colon) ? equal : colon;
        EXPECT_GT(sep, 0) << line.constData();
        if (sep <= 0 || sections.isEmpty())
            continue;
        sections.last().entries.append({line.left(sep).trimmed(), line.mid(sep + 1).trimmed()});
    }
    return sections;
}

} // namespace palvex::test
