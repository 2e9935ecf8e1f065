#pragma once

#include "ReaderModel.h"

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
    StoredTextMatcher(const CharsetFlags& charset, const QString& text);
    bool matches(const char* data, qsizetype size) const;

private:
    // Each byte's class: 0 when it shows no character of the text, else
    // the place (from 1) of the character it shows among the text's own.
    std::array<quint8, 256> m_class{};
    std::vector<quint8> m_text; // the text as classes
    // How far a window moves on by the two bytes at its end (m - 1 when
    // the pair is nowhere in the text), so that ordinary text is passed
    // over many bytes at a time.
    std::vector<quint8> m_shift;
    bool m_possible = true;    // some byte shows each character of the text
    bool m_everywhere = false; // too long to match here: every message may hold it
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
