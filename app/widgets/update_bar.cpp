/*
 * Mirrors the updater's state in one row of icon, text and button. The change signals all lead to
 * render(), which reads offer, error and progress afresh, so no signal has to carry a value. An
 * error outranks progress, and progress outranks the plain offer.
 */
#include "widgets/update_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

#include "core/theme.h"
#include "core/updater.h"
#include "widgets/btn.h"
#include "widgets/icons.h"
#include "widgets/text_style.h"

namespace {
constexpr int kIcon = 18;
} // namespace

UpdateBar::UpdateBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("updateBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 2, 10, 2);
    row->setSpacing(10);
    _icon = new QLabel;
    _icon->setPixmap(kitIcon(QStringLiteral("system_update"), Tl::lightBronze).pixmap(kIcon, kIcon));
    row->addWidget(_icon);
    _text = textLabel(QString(), Tl::Text::labelMedium);
    _text->setObjectName(QStringLiteral("updateText"));
    // A long failure wraps on a narrow window rather than losing its end.
    _text->setWordWrap(true);
    // An explicit minimum replaces the label's own size hint, so a long word cannot keep the
    // window from shrinking.
    _text->setMinimumWidth(1);
    _text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(_text, 1);
    BtnLook look;
    look.text = true;
    _button = new Btn(QStringLiteral("Обновить"), [] { updater().install(); }, look);
    _button->setObjectName(QStringLiteral("updateNow"));
    row->addWidget(_button);

    Updater &u = updater();
    connect(&u, &Updater::availableChanged, this, &UpdateBar::render);
    connect(&u, &Updater::progressChanged, this, &UpdateBar::render);
    connect(&u, &Updater::errorChanged, this, &UpdateBar::render);
    // Picks up whatever state the updater reached before the connections were made.
    render();
}

QString UpdateBar::text() const
{
    return _text->text();
}

void UpdateBar::render()
{
    const Updater &u = updater();
    const auto offer = u.available();
    // A hidden bar keeps its last text, so text() alone does not tell whether there is an offer.
    setVisible(offer.has_value());
    if (!offer)
        return;
    // Tested before progress, so a failure shows even if a progress value is still set, and the
    // button returns.
    if (const auto error = u.error()) {
        _text->setText(*error);
        setTextStyle(_text, Tl::Text::labelMedium.withColor(Tl::red));
        _button->show();
    } else if (const auto progress = u.progress()) {
        // The progress is a fraction: 0.426 is shown as 43%.
        _text->setText(QStringLiteral("Скачиваю версию %1… %2%").arg(offer->version).arg(std::lround(*progress * 100)));
        setTextStyle(_text, Tl::Text::labelMedium.withColor(Tl::text));
        _button->hide();
    } else {
        _text->setText(QStringLiteral("Вышла новая версия Tillora ") + offer->version);
        setTextStyle(_text, Tl::Text::labelMedium.withColor(Tl::text));
        _button->show();
    }
    _text->setToolTip(_text->text());
}

void UpdateBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A bronze tint over the page, with a hairline under it.
    p.fillRect(rect(), Tl::alpha(Tl::deepBronze, 0x40));
    p.fillRect(QRect(0, height() - 1, width(), 1), Tl::alpha(Tl::bronze, 0x55));
}
