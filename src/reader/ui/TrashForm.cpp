/*
 * Supplies ListForm with the captions and the TrashList it works on, so that the sender of the
 * shown message can be put on the session's trash list or taken off it.
 */
#include "TrashForm.h"

#include "packet/Charsets.h"
#include "packet/OpenSession.h"

namespace palvex {

namespace {

ListFormTexts trashTexts() {
    ListFormTexts t;
    t.objectName = QStringLiteral("trashform");
    t.addingFrame = QStringLiteral("Roskakori");
    t.editingFrame = QStringLiteral("Roskakorin sisällön muokkaus");
    t.addCaption = QStringLiteral("&Lisää");
    t.removeCaption = QStringLiteral("&Poista");
    t.pickPrompt = QStringLiteral("Valitse henkilö");
    t.removedPrompt = QStringLiteral("Select Person");
    t.missingFile = QStringLiteral(
        "Roskakoritiedostoa ei löydy. Voit luoda tiedoston painamalla Lisää -nappia. Otsikossa "
        "mainittu henkilö lisätään tällöin roskakoriin, etkä saa kyseiseltä henkilöltä enää "
        "viestejä.");
    t.closeWhenEmptied = true;
    return t;
}

} // namespace

// A base is constructed before the members, whatever order the initialisers have. ListForm's
// constructor may therefore bind m_trashList but must not read or change it.
TrashForm::TrashForm(const OpenSession& session, Desktop& desktop, const QByteArray& sender,
                     QWidget* parent)
    : ListForm(trashTexts(), m_trashList, desktop, session.shownBbsName(), removalCandidate(sender),
               parent),
      m_trashList(session.baseDir(), session.sessionId(), session.charset()) {}

} // namespace palvex
