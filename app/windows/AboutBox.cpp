/*
 * Shows a modal-style box with a branding picture and texts that the caller sets after
 * construction. The constructor builds the form, loads the picture, scales the box and centres it;
 * the remaining methods write or read single labels.
 */
#include "AboutBox.h"
#include "ui_AboutBox.h"

#include "ScreenScaling.h"
#include "LibraryResource.h"
#include "ResourcePictures.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {
constexpr int kAboutPicture = 10005;
}

TAboutBox::TAboutBox(QWidget* Owner, const TResourceDirectory& Branding)
    : QDialog(Owner), ui(std::make_unique<Ui::AboutBox>())
{
    ui->setupUi(this);
    connect(ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Without a usable bitmap the label gets no pixmap, and HasPicture tells the caller so.
    const QImage picture = LoadBitmapResource(Branding, kAboutPicture);
    if (!picture.isNull())
        ui->AboutImage->setPixmap(QPixmap::fromImage(picture));

    // Scaling comes before the move, because centring uses the final size.
    ScaleToScreen(this, Owner);
    // Centred on the screen.
    if (const QScreen* screen = Owner && Owner->screen() ? Owner->screen() : QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// Defined here, where Ui::AboutBox is a complete type, as the deletion by unique_ptr requires.
TAboutBox::~TAboutBox() = default;

void TAboutBox::SetProductName(const QString& Text)
{
    ui->ProductName->setText(Text);
}

void TAboutBox::SetVersionText(const QString& Text)
{
    ui->Version->setText(Text);
}

void TAboutBox::SetFixedLine(const QString& Text)
{
    QLabel* line = ui->Copyright;
    // The text is set first, since the measuring function reads it back from the label.
    line->setText(Text);
    ShrinkFontToFit(line, line->width(), [line] { return line->fontMetrics().horizontalAdvance(line->text()); });
}

QString TAboutBox::ProductName() const
{
    return ui->ProductName->text();
}

QString TAboutBox::VersionText() const
{
    return ui->Version->text();
}

bool TAboutBox::HasPicture() const
{
    return !ui->AboutImage->pixmap().isNull();
}
