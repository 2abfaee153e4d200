#pragma once
// The about box: the branding picture, the product's name and the program file's version.
// Created by the main window when asked for, shown modally and destroyed.

#include <QDialog>
#include <memory>

namespace Ui { class AboutBox; }
class TResourceDirectory;

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    // Branding: the branding library's resources (its bitmap 10005 is the picture); an empty
    // directory leaves the picture empty.
    TAboutBox(QWidget* Owner, const TResourceDirectory& Branding);
    ~TAboutBox() override;

    void SetProductName(const QString& Text);
    void SetVersionText(const QString& Text);
    // The line below the version.
    void SetFixedLine(const QString& Text);
    QString ProductName() const;
    QString VersionText() const;
    bool HasPicture() const;

private:
    std::unique_ptr<Ui::AboutBox> ui;
};
