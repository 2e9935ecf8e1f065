#pragma once

#include <QMap>
#include <QWidget>

#include <functional>

class QToolButton;

namespace palvex {

class Desktop;
class IniSnapshot;

// The reader's tool palette: a small always-on-top window of picture
// buttons, each of which sends one of the reader's command keys to the body
// pane, so that a button does exactly what its key does. One button
// switches an info mode in which pointing at a button explains it in the
// reader's info field. The buttons come from the reader's command table.
class Pakki : public QWidget {
    Q_OBJECT
public:
    // How a button hands its key to the reader.
    enum class Send {
        ToPane,        // the body pane takes the focus, then the key
        ToReader,      // the reader window takes the focus; its focus control gets the key
        KeepingFocus,  // the key goes to the pane and the focus stays where it is
        ClosingReader, // as ToPane, after storing the palette as active, so that
                       // it comes back when the reader is opened again
        InfoMode,      // no key: switches the info mode
    };

    // One picture button. The number (1 ... 18) gives its picture and its
    // place, two to a row; "&" marks an access letter in the tip.
    struct Button {
        int number = 0; // 0: no button
        int key = 0;
        const char* tip = ""; // UTF-8
        Send send = Send::ToPane;
    };

    struct Reader {
        QWidget* window = nullptr;   // the reader window
        QWidget* bodyPane = nullptr; // where the keys go
        std::function<void(const QString&)> showInfo;
        std::function<void()> hideInfo;
    };

    Pakki(const QString& baseDir, Desktop& desktop, Reader reader, const QList<Button>& buttons);

    // The tip of a button, and the same as the info field shows it, without
    // the access marks.
    QString tip(int number) const;
    QString shownTip(int number) const;
    QToolButton* button(int number) const;

    // Opening the reader: section Pakki of the reader's settings decides
    // whether the palette shows.
    void openFromSettings(const IniSnapshot& settings);
    // The reader's "Pakki (Aktivoi/Passivoi)".
    void toggleActive();
    // Around a modal window of the reader: hidden first, shown again after
    // it when the palette is active.
    void hideForModal();
    void showAfterModal();
    // The reader closes: Top, Left and Active are written and the palette
    // hidden. A reader whose opening failed before the palette was set up
    // leaves section Pakki as it was. False: the settings file could not be
    // written (the reader tells the user).
    [[nodiscard]] bool readerClosing();

    bool PakkiActive = false;
    bool infoMode() const { return m_infoMode; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Slot {
        Button button;
        QToolButton* widget = nullptr;
    };

    void press(const Button& button);
    void sendKey(QWidget* target, int key);
    void readPlace(const IniSnapshot& settings);
    void placeAndShow();
    void placeBesideReader();
    void rememberPosition();
    [[nodiscard]] bool writeSettings(bool active);
    void storeSettings(bool active);
    void setInfoMode(bool on, int infoButton);

    QString m_baseDir;
    Desktop& m_desktop;
    Reader m_reader;
    int m_top = 0; // twips
    int m_left = 0;
    bool m_placeKnown = false; // stored in section Pakki, or taken on screen
    bool m_infoMode = false;
    bool m_settingsRead = false; // section Pakki was read when the reader opened
    QMap<int, Slot> m_buttons;   // by number
};

} // namespace palvex
