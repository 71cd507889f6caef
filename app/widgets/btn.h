#pragma once
// The app's page button: filled (primary), outlined or text only, optionally
// red, with an optional leading icon. Without an action it is drawn disabled
// and does not react to presses.

#include <QAbstractButton>
#include <QColor>
#include <functional>

class Pressable;

struct BtnLook {
    bool primary = false; // filled instead of outlined
    bool danger = false;  // red
    QString icon = {};    // kit icon name, leading the label
    bool text = false;    // a text button: no frame, a faint fill while hot
    QColor color = {};    // a text button's colour, bronze when unset
    bool clear = false;   // outlined with no fill, for dark cards; fades as a whole when disabled
};

class Btn : public QAbstractButton {
    Q_OBJECT
public:
    using Look = BtnLook;

    Btn(const QString &label, std::function<void()> onPressed = {}, Look look = {}, QWidget *parent = nullptr);

    // None disables the button.
    void setOnPressed(std::function<void()> onPressed);
    const Look &look() const { return _look; }
    bool hot() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    std::function<void()> _onPressed;
    Look _look;
    Pressable *_press;
};
