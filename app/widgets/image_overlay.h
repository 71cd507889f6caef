#pragma once
// A picture over the whole window on black: the server file's page (a title
// bar with "back" and "open in the browser") or a hall photo's zoom view
// that a tap closes. Esc closes either. It belongs to the window and follows
// its size.

#include <QUrl>
#include <QWidget>

class ZoomImage;
class QLabel;

class ImageOverlay : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString key{};       // objectName: "fileImage", "photoFull"
        qreal maxZoom = 6;
        bool titleBar = true; // title and the browser button; otherwise a tap closes
        QString title{};
        QUrl address{};       // what the browser button opens
    };
    ImageOverlay(QWidget *window, const Options &options);
    ~ImageOverlay() override;

    ZoomImage *view() const { return _view; }

Q_SIGNALS:
    // Once, when the page is closed or goes with its window.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void announceClosed();

    ZoomImage *_view;
    bool _announced = false;
};
