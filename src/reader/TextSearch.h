#pragma once

#include "MessageFileView.h"
#include "ReaderModel.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <vector>

namespace palvex {

// Whether text occurs, letter case ignored, in one of the fields the reader
// shows of a message: its header line, its text, its sender, its recipient
// or its subject line, each as its panel or the body pane shows it.
bool messageShows(const ShownMessage& message, const QString& text);

// A search text matched against a message as stored: each byte stands for
// the character it is shown as (in the BBS's set), both sides with letter
// case folded. A message in which it matches nowhere shows it in none of
// its fields; one in which it matches may still show it only across two
// fields, so such a message is loaded and its fields are tested.
class StoredTextMatcher {
public:
    // Each place of a byte of alsoAt is a candidate too: the pass over the
    // stored messages finds its escape codes on the same scan.
    StoredTextMatcher(const CharsetFlags& charset, const QString& text, QByteArrayView alsoAt = {});
    bool matches(const char* data, qsizetype size) const;

    // The first place in [from, to) where the text may begin or a byte of
    // alsoAt stands; to when there is none.
    qsizetype candidate(const uchar* bytes, qsizetype from, qsizetype to) const;
    // Whether the text lies at at, wholly before to.
    bool matchesAt(const uchar* bytes, qsizetype at, qsizetype to) const;

private:
    qsizetype slowCandidate(const uchar* bytes, qsizetype from, qsizetype to) const;

    // Each byte's class: 0 when it shows no character of the text, else
    // the place (from 1) of the character it shows among the text's own.
    std::array<quint8, 256> m_class{};
    std::vector<quint8> m_text;     // the text as classes
    std::array<bool, 256> m_also{}; // the bytes of alsoAt
    bool m_possible = true;         // some byte shows each character of the text
    bool m_everywhere = false;      // too many characters to match here: every message may hold it

public:
    // What is compared 16 or 32 places at a time: the bytes of alsoAt, and
    // two places of the text whose characters are rare in ordinary text
    // (a place where both stand is a candidate) with the bytes that show
    // each of them. A place's byte is or-ed with its fold bit first (0x20
    // when its two bytes differ in that bit alone), then compared with
    // one value or four.
    struct WideScan {
        bool usable = false;
        bool text = false; // the text's places are compared
        int also = 0;      // how many bytes of alsoAt (at most two)
        std::array<uchar, 2> alsoBytes{};
        std::array<qsizetype, 2> at{};
        std::array<uchar, 2> fold{};
        std::array<bool, 2> one{};
        std::array<std::array<uchar, 4>, 2> bytes{};
    };

private:
    WideScan m_wide;
};

// The messages a search passes over without loading them, settled from the
// message file as stored, a block of it at a time: a message is passed over
// when its text cannot show the search text in any field: it holds no
// escape code of an ANSI message nor a MIME-coded letter (either is loaded,
// as it is shown decoded), and the text matches nowhere in its stored bytes
// (a UTF-8 message: in its decoded text).
class StoredMessagePass {
public:
    StoredMessagePass(ReaderModel& model, const CharsetFlags& charset, const QString& text,
                      qint64 blockBytes = MessageFileView::BlockBytes);
    bool passedOver(int n);

private:
    void settle(int n);

    ReaderModel& m_model;
    MessageFileView m_file;
    StoredTextMatcher m_matcher;
    QString m_folded;
    // The messages from m_first on that are settled: whether each is
    // passed over.
    int m_first = 0;
    std::vector<bool> m_passed;
    std::vector<qint64> m_bounds; // where the settled messages begin and the last ends
};

// The text search of the reader, from the current message forwards or
// backwards. Every message examined counts as loaded: it is marked read as
// loading marks it, and each is searched whole, however long. Nothing is
// asked on the way. Where the search stops, the first or the last message
// when nothing was found, the message is loaded again, so the model shows
// it.
enum class SearchOutcome { Found, NotFound, ReaderEnded };
struct [[nodiscard]] SearchResult {
    SearchOutcome outcome = SearchOutcome::NotFound;
    // Why the read marks of messages passed over could not be written, the
    // first time it happened; empty when they were.
    QString markFailure;
};
SearchResult searchMessages(ReaderModel& model, const CharsetFlags& charset, const QString& text,
                            bool forward);

// The warning after a search that found nothing.
QString notFoundText(const QString& text);

} // namespace palvex
