#include "Options.h"

TOptions* Options = nullptr;

TOptions::TOptions(QWidget* parent) : QDialog(parent)
{
    Options = this;
    setWindowTitle(QStringLiteral("Glimmora Options"));
}

void TOptions::LoadFromOptions() {}

void TOptions::ShowDialog()
{
    show();
    raise();
    activateWindow();
}
