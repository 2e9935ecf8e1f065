#pragma once

#include "packet/AreaSelection.h"
#include "packet/QwkReplyFacts.h"

#include <QDialog>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

namespace palvex {

class Desktop;
class OpenSession;

// The remote area selection: the areas the BBS is to deliver are chosen
// from the packet's area list and written into SELECT<id>.CNF.
class Offlinebrd : public QDialog {
    Q_OBJECT
public:
    // The areas offered are the session's.
    Offlinebrd(const OpenSession& session, Desktop& desktop, QWidget* parent = nullptr);

    const AreaSelection& selection() const { return m_selection; }

    // For a QWK door that takes control messages: the choice is sent as
    // one ADD or DROP message per changed area instead of the selection
    // file, and an area the BBS forces cannot be removed.
    void setAreaControl(const QwkReplyFacts& facts);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showChosen();
    void addArea();
    void removeArea();
    void writeFile();
    void writeControlMessages();

    const OpenSession& m_session;
    Desktop& m_desktop;
    AreaSelection m_selection;
    QListWidget* m_all = nullptr;    // "Kaikki alueet"
    QListWidget* m_chosen = nullptr; // "Valitut alueet"
    QLabel* m_allLabel = nullptr;    // the entry chosen in "Kaikki alueet"
    QLabel* m_chosenLabel = nullptr; // the entry chosen in "Valitut alueet"
    QPushButton* m_write = nullptr;
    std::optional<QwkReplyFacts> m_control;
};

} // namespace palvex
