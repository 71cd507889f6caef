#pragma once
// The bar above the content in the wide layout: the back chip while there is
// history, and the shown section's title.

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class FrameTopbar : public QWidget {
    Q_OBJECT
public:
    explicit FrameTopbar(std::function<void()> onBack, QWidget *parent = nullptr);
    void setState(bool canGoBack, const QString &title);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPushButton *_back;
    QLabel *_title;
};
