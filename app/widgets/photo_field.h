#pragma once
// A form's photo: a button that takes a picture from the computer
// ("Переснять" once there is one) and, with a photo, its preview with a
// button that removes it. The value is the photo's JPEG in base64.

#include <QImage>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class FieldButton;
class QLabel;
class QToolButton;

class PhotoField : public QWidget {
    Q_OBJECT
public:
    explicit PhotoField(QString label, QWidget *parent = nullptr);

    std::optional<QString> photo() const { return _photo; }
    void setPhoto(std::optional<QString> photo);
    FieldButton *button() const { return _button; }

Q_SIGNALS:
    // A new photo was taken, or the photo was removed.
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> take();
    void showPreview();

    QString _label;
    std::optional<QString> _photo;
    QImage _image;
    FieldButton *_button;
    QLabel *_preview;
    QToolButton *_remove;
    bool _busy = false;
};
