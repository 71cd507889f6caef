#include "screens/frame/frame_topbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "core/theme.h"
#include "screens/frame/nav_icons.h"
#include "screens/frame/team_chip.h"
#include "widgets/icons.h"
#include "widgets/text_style.h"

namespace {

QIcon backIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintKitIcon(p, QRectF(0, 0, 32, 32), QStringLiteral("arrow_back"), Tl::text);
    return QIcon(pm);
}

} // namespace

FrameTopbar::FrameTopbar(std::function<void()> onBack, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("topbar"));
    setFixedHeight(Tl::topbarHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Tl::pageMarginWide, 0, Tl::pageMarginWide, 0);
    row->setSpacing(Tl::Gap::line);

    _back = new QPushButton(backIcon(), QStringLiteral("Назад"));
    _back->setObjectName(QStringLiteral("navBack"));
    _back->setToolTip(QStringLiteral("Назад (Alt + ←)"));
    _back->setIconSize(QSize(16, 16));
    _back->setCursor(Qt::PointingHandCursor);
    _back->setFont(Tl::Text::noteMedium.font());
    _back->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:12px;"
                                        "padding:7px 12px;}QPushButton:hover{background:%4;}")
                             .arg(Tl::css(Tl::surface), Tl::css(Tl::text), Tl::css(Tl::outline),
                                  Tl::css(Tl::chipHover)));
    connect(_back, &QPushButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });
    row->addWidget(_back);

    _title = new QLabel;
    _title->setObjectName(QStringLiteral("topbarTitle"));
    setTextStyle(_title, Tl::Text::topbarTitle);
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_title, 1);
    // The club clock joins before the team; the admin and account menus after it.
    row->addWidget(new TeamChip);
}

void FrameTopbar::setState(bool canGoBack, const QString &title)
{
    _back->setVisible(canGoBack);
    _title->setText(title);
}

void FrameTopbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Tl::topbar);
}
