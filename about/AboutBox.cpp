#include "AboutBox.h"

#include "Contrast.h"
#include "DialogWindow.h"
#include "Errors.h"
#include "FormBlock.h"
#include "GlimmoraIcon.h"
#include "ViewerOptions.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QUrl>

TAboutBox* AboutBox = nullptr;

const char* const TAboutBox::SupportMailAddress = "support@glimmora.example";
const char* const TAboutBox::HomePageAddress = "https://glimmora.example/";

namespace {

const char* const VersionNumber = "1.00";
const char* const CopyrightLine = "Copyright \u00A9 2026 Glimmora developers";

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent, DialogFlags) {
    ::AboutBox = this;
    setupUi(this);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TAboutBox::~TAboutBox() {
    if (::AboutBox == this)
        ::AboutBox = nullptr;
}

void TAboutBox::FormCreate() {
    ProductName->setText(QString::fromUtf8(::ProductName));
    Version->setText(QStringLiteral("Version: ") + QLatin1String(VersionNumber));
    Copyright->setText(QString::fromUtf8(CopyrightLine));
    // At the screen's own resolution: sharp on a HiDPI screen too.
    ProgramIcon->setPixmap(GlimmoraIcon().pixmap(ProgramIcon->maximumSize(), devicePixelRatioF()));
    lbEMail->setText(QLatin1String(SupportMailAddress));
    lbHomePage->setText(QLatin1String(HomePageAddress));
    MakeLink(lbEMail);
    MakeLink(lbHomePage);
    LinksMade_ = true;
}

void TAboutBox::MakeLink(QLabel* label) {
    ColourLink(label);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    label->installEventFilter(this);
}

void TAboutBox::ColourLink(QLabel* label) {
    // The palette's link colour, made readable where a theme pairs a dark link with a dark
    // window.
    const QPalette& own = palette();
    QPalette palette = label->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText,
                         ReadableOn(own.color(group, QPalette::Link),
                                    own.color(group, QPalette::Window), MinLinkContrast));
    }
    label->setPalette(palette);
}

void TAboutBox::changeEvent(QEvent* event) {
    const bool recolour =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange;
    if (recolour && LinksMade_) {
        ColourLink(lbEMail);
        ColourLink(lbHomePage);
    }
    QDialog::changeEvent(event);
}

int TAboutBox::ShowModal(const std::vector<QWidget*>& blocked) {
    if (isVisible()) {
        BringToFront(this);
        throw EGlimmoraError("Cannot make a visible window modal");
    }
    // Not exec(): Qt's application modality would block every other window of the program,
    // the tray icon's included, and with it the menu. The box blocks the forms itself.
    const TFormBlock block(blocked, this);
    QEventLoop loop;
    Loop_ = &loop;
    // Centred on the screen the first time only (QDialog would centre it over the viewer it
    // stacks above): from then on the box opens where it was left.
    if (!testAttribute(Qt::WA_Moved)) {
        if (layout())
            layout()->activate();
        CentreOnScreen(this);
    }
    BringToFront(this);
    OKButton->setFocus();
    loop.exec(QEventLoop::DialogExec);
    Loop_ = nullptr;
    return result();
}

void TAboutBox::hideEvent(QHideEvent* event) {
    // However the box goes (OK, Enter, the close box), ShowModal returns.
    if (Loop_ && !event->spontaneous())
        Loop_->quit();
    QDialog::hideEvent(event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    if (!PressFocusedButton(this, event))
        QDialog::keyPressEvent(event);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* label = static_cast<QWidget*>(watched);
        if (label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            if (watched == lbEMail)
                lbEMailClick();
            else if (watched == lbHomePage)
                lbHomePageClick();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::lbEMailClick() {
    OpenLink(QStringLiteral("mailto:") + QLatin1String(SupportMailAddress) +
             QStringLiteral("?subject=Tavorine"));
}

void TAboutBox::lbHomePageClick() {
    OpenLink(QLatin1String(HomePageAddress));
}

bool TAboutBox::OpenLink(const QString& link) {
    // The link travels in an 80-character buffer; a longer one would arrive cut short, as
    // a different address.
    if (link.size() > MaxLinkLength)
        return false;
    const QUrl url(link);
    if (OpenUrlHook)
        OpenUrlHook(url);
    else
        QDesktopServices::openUrl(url); // a failure reports nothing and changes nothing
    return true;
}
