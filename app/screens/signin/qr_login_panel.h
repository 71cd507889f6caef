#pragma once
// Sign-in by a QR code that a person already signed in on a phone scans and
// approves. A code lives 60 s; the panel ticks every second, polls on even
// seconds with one poll at a time, and asks for a new code when the old one
// runs out or the back end calls it expired.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QStackedLayout;

class QrLoginPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCodeSeconds = 60;
    static constexpr int kBoxSide = 240;

    explicit QrLoginPanel(std::function<void()> onBack, QWidget *parent = nullptr);

    std::optional<QString> code() const { return _code; }
    QString error() const { return _error; }
    int countdown() const { return _countdown; }
    bool polling() const { return _polling; }
    // The one-second ticker (tests stop it and tick by hand).
    QTimer &ticker() { return _ticker; }
    // One second passes.
    void tick();

private:
    QCoro::Task<> fetch();
    QCoro::Task<> poll(QString code);
    void render();

    std::function<void()> _onBack;
    std::optional<QString> _code;
    QString _error;
    int _countdown = kCodeSeconds;
    bool _polling = false;
    bool _fetching = false;
    QTimer _ticker;

    QStackedLayout *_box = nullptr;
    QLabel *_image = nullptr;
    QLabel *_line = nullptr;
    QString _drawn; // the code the image shows
};
