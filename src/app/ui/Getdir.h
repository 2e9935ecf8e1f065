#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace palvex {

class Desktop;
struct ProgramState;

// The directory picker: chooses the outgoing (mode 1) or the incoming
// (mode 2) packet directory and stores it as [USER] Upload or Download.
// It opens on the directory it is given; the drive list holds the file
// system roots and mount points.
class Getdir : public QDialog {
    Q_OBJECT
public:
    enum Mode { Outgoing = 1, Incoming = 2 };

    Getdir(ProgramState& state, Desktop& desktop, int mode, const QString& startDir,
           QWidget* parent = nullptr);

    // The path selected in the directory list.
    const QString& path() const { return m_path; }
    // The stored directory; empty after "&Ulos" or a cancelled confirmation.
    const QString& chosen() const { return m_chosen; }

    // Lists dir with its parents and its subdirectories and selects it.
    void setDirectory(const QString& dir);
    // Switches the directory list to a drive; a drive that cannot be read
    // is reported and the list stays where it was.
    void chooseDrive(const QString& root);

    // The roots and mount points of the system.
    static QStringList drives();

signals:
    // The choice was written into the settings file.
    void stored(const QString& directory);

private:
    void selectItem(QListWidgetItem* item);
    void accept() override;
    void cancel();

    ProgramState& m_state;
    Desktop& m_desktop;
    int m_mode;
    QString m_path;
    QString m_chosen;
    QString m_drive;
    QComboBox* m_drives;
    QListWidget* m_dirs;
    QLabel* m_currentDir;
};

// "&Lähtevät viestit" (mode 1) and "&Tulevat viestit" (mode 2) of the main
// window: opens the picker, not modal, on the present directory of the mode,
// or on the working directory when that one is not there.
Getdir* showGetdir(ProgramState& state, Desktop& desktop, int mode, QWidget* mainWindow);

} // namespace palvex
