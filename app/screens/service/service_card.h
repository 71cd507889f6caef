#pragma once
// One master or workshop of the service centre: the name, the contact
// person, the specialities, the phone, address and hours lines, the note,
// and the ways to reach them (call, WhatsApp) or change them.

#include <QLabel>

#include <functional>

#include "core/data/service.h"
#include "widgets/tl_card.h"

// A value of a card's line that opens something when tapped: bronze, with
// a pointing hand.
class ServiceLinkText : public QLabel {
    Q_OBJECT
public:
    ServiceLinkText(const QString &text, std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> _onTap;
};

// A speciality: bronze text on a faint bronze pill.
class ServiceSpecChip : public QLabel {
    Q_OBJECT
public:
    explicit ServiceSpecChip(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class ServiceCard : public TlCard {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &link)> open; // a tel: or web link
        std::function<void(const ServiceContact &)> edit;
        std::function<void(const ServiceContact &)> remove;
    };
    ServiceCard(const ServiceContact &contact, bool canDelete, const QString &clubName, Actions actions,
                QWidget *parent = nullptr);

    static constexpr int labelWidth = 70;
};

// Opens a link outside the app; a link that does not open is told on the
// page while it is shown ("Не открылось: <link>").
void serviceOpen(QWidget *context, const QString &link);
