/*
 * Sets up the skip list dialog on top of ListForm, which gets its captions from skipTexts, the BBS
 * name to show from the session and the entry to offer from removalCandidate. The list itself is a
 * SkipList built from the same session's base directory, id and charset.
 */
#include "SkipForm.h"

#include "packet/Charsets.h"
#include "packet/OpenSession.h"

namespace palvex {

namespace {

ListFormTexts skipTexts() {
    ListFormTexts t;
    t.objectName = QStringLiteral("SkipForm");
    t.addingFrame = QStringLiteral("Poista aihe seuraavasta viestipaketista");
    t.editingFrame = QStringLiteral("Aiheen poisto messupaketista");
    t.addCaption = QStringLiteral("&Lisää poistettaviin");
    t.removeCaption = QStringLiteral("&Poista tiedot");
    t.pickPrompt = QStringLiteral("Valitse aihe");
    // Copies pickPrompt, so the prompt must be set before this line.
    t.removedPrompt = t.pickPrompt;
    t.missingFile = QStringLiteral(
        "Tiedostoa ei ole olemassa. Sinun täytyy ensin luoda se. Paina Lisää -nappia ja "
        "otsikossa kuvattu aihe lisätään listaan. Tämän jälkeen et saa enää viestejä, joilla on "
        "kyseinen otsikko.");
    return t;
}

} // namespace

SkipForm::SkipForm(const OpenSession& session, Desktop& desktop, const QByteArray& subjectLine,
                   QWidget* parent)
    : ListForm(skipTexts(), m_skipList, desktop, session.shownBbsName(),
               removalCandidate(subjectLine), parent),
      m_skipList(session.baseDir(), session.sessionId(), session.charset()) {}

} // namespace palvex
