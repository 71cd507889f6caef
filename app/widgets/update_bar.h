#pragma once
// The thin bar across the top of the app that offers a new build: its
// version and "Обновить" ("updateNow"), the download's percent while it
// runs, or the failure in red with "Обновить" again. Without an offer it
// takes no space.

#include <QWidget>

class Btn;
class QLabel;

class UpdateBar : public QWidget {
    Q_OBJECT
public:
    explicit UpdateBar(QWidget *parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void render();

    QLabel *_icon;
    QLabel *_text;
    Btn *_button;
};
