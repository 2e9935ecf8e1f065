#pragma once

#include <QByteArray>
#include <QDialog>

class QComboBox;

namespace palvex {

class Desktop;
class OpenSession;

// The writers of a BBS, kept in USERS<id>.PVX, so that an addressee can be
// picked instead of typed. exec() loads the list first; a damaged list is
// reported, deleted, and the window does not open.
class Users : public QDialog {
    Q_OBJECT
public:
    // Above this many characters the list is nearly full.
    static constexpr int WarnListSize = 60000;

    Users(const OpenSession& session, Desktop& desktop, QWidget* parent = nullptr);

    int exec() override;
    // "&OK" and Enter: takes the name in the list's edit line.
    void accept() override;

    // The name in the list's edit line when "&OK" closed the window; else empty.
    QString chosenName() const { return m_chosen; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool showList(); // false: the list was damaged and has been deleted
    void updateList();
    void destroyList();
    void removeName();

    const OpenSession& m_session;
    Desktop& m_desktop;
    QByteArray m_users;
    QString m_chosen;
    QComboBox* m_names = nullptr;
};

} // namespace palvex
