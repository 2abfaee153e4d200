#pragma once
// r = (A x + B) / (C x + D) and its inverse. A new one maps every value to itself.

#include "FourCoefficients.h"
#include "Transformation.h"

class TLinearTransformation : public TBaseTransformation
{
    Q_OBJECT
    // The four coefficients are published but travel together in the description as Coeffs.
    Q_PROPERTY(double CoeffA READ CoeffA WRITE SetCoeffA STORED false)
    Q_PROPERTY(double CoeffB READ CoeffB WRITE SetCoeffB STORED false)
    Q_PROPERTY(double CoeffC READ CoeffC WRITE SetCoeffC STORED false)
    Q_PROPERTY(double CoeffD READ CoeffD WRITE SetCoeffD STORED false)
    // "(A B C D)"; a text that is not a list of four numbers is ignored.
    Q_PROPERTY(QString Coeffs READ Coeffs WRITE SetCoeffs)
public:
    explicit TLinearTransformation(QObject* Owner = nullptr) : TBaseTransformation(Owner) {}

    int Transform(double Value, double* Result) override;
    int AntiTransform(double Value, double* Result) override;

    double CoeffA() const { return FCoeffs.A; }
    double CoeffB() const { return FCoeffs.B; }
    double CoeffC() const { return FCoeffs.C; }
    double CoeffD() const { return FCoeffs.D; }
    void SetCoeffA(double v) { FCoeffs.A = v; }
    void SetCoeffB(double v) { FCoeffs.B = v; }
    void SetCoeffC(double v) { FCoeffs.C = v; }
    void SetCoeffD(double v) { FCoeffs.D = v; }

    QString Coeffs() const { return FCoeffs.Text(); }
    void SetCoeffs(const QString& Text) { FCoeffs.SetText(Text); }

private:
    TFourCoefficients FCoeffs;
};
