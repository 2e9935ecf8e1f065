#include "SkipForm.h"

#include "packet/Charsets.h"
#include "packet/ProgramState.h"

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
    t.removedPrompt = t.pickPrompt;
    t.missingFile = QStringLiteral(
        "Tiedostoa ei ole olemassa. Sinun täytyy ensin luoda se. Paina Lisää -nappia ja "
        "otsikossa kuvattu aihe lisätään listaan. Tämän jälkeen et saa enää viestejä, joilla on "
        "kyseinen otsikko.");
    return t;
}

} // namespace

SkipForm::SkipForm(const ProgramState& state, Desktop& desktop, const QByteArray& subjectLine,
                   QWidget* parent)
    : ListForm(skipTexts(), m_skipList, desktop, shownBbsName(state.Charset, state.BbsName),
               removalCandidate(subjectLine), parent),
      m_skipList(state.BaseDir, state.SessionId, state.Charset) {}

} // namespace palvex
