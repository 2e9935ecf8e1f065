#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

namespace palvex {

class IniFile;

// The reader's tool palette: a small always-on-top window of picture
// buttons, each of which sends one of the reader's command keys to the body
// pane, so that a button does exactly what its key does. One button
// switches an info mode in which pointing at a button explains it in the
// reader's info field.
class Pakki : public QWidget {
    Q_OBJECT
public:
    static constexpr int ButtonCount = 18;
    static constexpr int InfoButton = 12;

    struct Reader {
        QWidget* window = nullptr;   // the reader window
        QWidget* bodyPane = nullptr; // where the keys go
        std::function<void(const QString&)> showInfo;
        std::function<void()> hideInfo;
    };

    Pakki(const QString& baseDir, Reader reader);

    // The tip of button 1 ... 18, and the same as the info field shows it,
    // without the access marks.
    static QString tip(int button);
    static QString shownTip(int button);
    QToolButton* button(int number) const;

    // Opening the reader: section Pakki decides whether the palette shows.
    void openFromSettings();
    // The reader's "Pakki (Aktivoi/Passivoi)".
    void toggleActive();
    // Around a modal window of the reader: hidden first, shown again after
    // it when the palette is active.
    void hideForModal();
    void showAfterModal();
    // The reader closes: Top, Left and Active are written and the palette
    // hidden. A reader whose opening failed before the palette was set up
    // leaves section Pakki as it was.
    void readerClosing();

    bool PakkiActive = false;
    bool infoMode() const { return m_infoMode; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void press(int button);
    void sendKey(QWidget* target, int key, const QString& text);
    void readPlace(const IniFile& ini);
    void placeAndShow();
    void placeBesideReader();
    void rememberPosition();
    void writeSettings(bool active);
    void setInfoMode(bool on);

    QString m_baseDir;
    Reader m_reader;
    int m_top = 0; // twips
    int m_left = 0;
    bool m_placeKnown = false; // stored in section Pakki, or taken on screen
    bool m_infoMode = false;
    bool m_settingsRead = false; // section Pakki was read when the reader opened
    QList<QToolButton*> m_buttons;
};

} // namespace palvex
