#pragma once
// r = (A x + B) / (C x + D) and its inverse. A new one maps every value to itself.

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

    double CoeffA() const { return FCoeffA; }
    double CoeffB() const { return FCoeffB; }
    double CoeffC() const { return FCoeffC; }
    double CoeffD() const { return FCoeffD; }
    void SetCoeffA(double v) { FCoeffA = v; }
    void SetCoeffB(double v) { FCoeffB = v; }
    void SetCoeffC(double v) { FCoeffC = v; }
    void SetCoeffD(double v) { FCoeffD = v; }

    QString Coeffs() const;
    void SetCoeffs(const QString& Text);

private:
    double FCoeffA = 1.0;
    double FCoeffB = 0.0;
    double FCoeffC = 0.0;
    double FCoeffD = 1.0;
};
