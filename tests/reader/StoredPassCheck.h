#pragma once

// The messages a search passes over unloaded, checked against what each
// message holds as shown: in blocks of every size, message by message in
// the search's orders.
#include "reader/ReaderModel.h"
#include "reader/TextSearch.h"

#include "packet/Charsets.h"
#include "packet/MessageIndex.h"
#include "support/TestFiles.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace palvex::test {

// Whether a search may pass over a message of these stored bytes: it holds
// no escape code of an ANSI message nor a MIME-coded letter, and its text
// as shown (a UTF-8 message decoded) does not hold the search text, letter
// case ignored.
inline bool mayPassOver(const QByteArray& stored, bool utf8, const CharsetFlags& charset,
                        const QString& text) {
    static const QRegularExpression mimeLetter(QStringLiteral("=(C[45]|D[6C]|E[45]|F[6C])"));
    if (stored.isEmpty() || stored.contains("\x1b[") ||
        QString::fromLatin1(stored).contains(mimeLetter))
        return false;
    const QString shown = utf8 ? QString::fromUtf8(stored) : bbsTextToDisplay(charset, stored);
    return !shown.toCaseFolded().contains(text.toCaseFolded());
}

// Each text against every message of the open model: the pass's answer is
// the stored bytes' answer, whatever the block size and the order asked
// in; a message passed over shows the text in none of its fields.
inline const std::vector<qint64> SomeBlockSizes = {1,    60,   211,
                                                   1000, 4096, MessageFileView::BlockBytes};

inline void expectPassAsStored(ReaderModel& model, const CharsetFlags& charset,
                               const QStringList& texts,
                               const std::vector<qint64>& blockSizes = SomeBlockSizes) {
    const int count = model.messageCount();
    const QByteArray file = readFile(model.session().messageFilePath());
    std::vector<int> forwards(static_cast<size_t>(count));
    for (int n = 1; n <= count; ++n)
        forwards[size_t(n - 1)] = n;
    std::vector<int> backwards(forwards.rbegin(), forwards.rend());
    std::vector<int> shuffled = forwards;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(29));
    const std::vector<int>* orders[] = {&forwards, &backwards, &shuffled};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        std::vector<bool> expected(size_t(count) + 1);
        for (int n = 1; n <= count; ++n) {
            const qint64 start = model.index().position(n);
            const qint64 end = n == count ? file.size() + 1 : model.index().position(n + 1);
            expected[size_t(n)] =
                mayPassOver(file.mid(start - 1, end - start), model.isUtf8(n), charset, text);
        }
        for (const qint64 block : blockSizes) {
            for (const std::vector<int>* order : orders) {
                StoredMessagePass pass(model, charset, text, block);
                for (const int n : *order)
                    ASSERT_EQ(pass.passedOver(n), expected[size_t(n)])
                        << "message " << n << ", blocks of " << block << " bytes";
            }
        }
        StoredMessagePass pass(model, charset, text);
        for (int n = 1; n <= count; ++n) {
            if (pass.passedOver(n)) {
                ASSERT_TRUE(model.loadMessage(n));
                EXPECT_FALSE(messageShows(model.message(), text)) << "message " << n;
            }
        }
    }
}

} // namespace palvex::test
