#pragma once
// A transformation whose two directions are application handlers, with the signatures of the
// data items' conversion hooks (the sender here is the transformation).

#include "Transformation.h"

#include <functional>

class TCustomTransformation : public TBaseTransformation
{
    Q_OBJECT
public:
    using TConvertToEcuEvent = std::function<void(TComponent* Sender, double UserValue, int& ConvertedValue)>;
    using TConvertToUserEvent = std::function<void(TComponent* Sender, int EcuValue, double& ConvertedValue)>;

    explicit TCustomTransformation(QObject* Owner = nullptr) : TBaseTransformation(Owner) {}

    // OnConvertToUser with Value truncated toward zero; 2 when the handler is unset.
    int Transform(double Value, double* Result) override;
    // OnConvertToEcu, the handler's integer preset to *Result truncated; 2 when unset.
    int AntiTransform(double Value, double* Result) override;

    TConvertToEcuEvent OnConvertToEcu;
    TConvertToUserEvent OnConvertToUser;
};
