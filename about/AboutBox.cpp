#include "AboutBox.h"

#include "Errors.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    AboutBox = this;
    setWindowTitle(QStringLiteral("About"));
}

int TAboutBox::ShowModal()
{
    if (isVisible())
        throw EGlimmoraError("Cannot make a visible window modal");
    return exec();
}
