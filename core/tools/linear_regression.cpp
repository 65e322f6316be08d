/*
 * Fits the line in one pass over the points, gathering four sums and solving for slope and
 * intercept from them and the two means. Every exit writes both k and b, so nothing of an earlier
 * fit survives.
 */
#include "core/tools/linear_regression.h"

#include <cmath>

#include "engine/log.h"
#include "engine/types.h"

namespace Tools {

void LinearRegression::Calculate() {
    const std::size_t n = dataPoints.size();
    if (n < 2) {
        engine::LogWarning("数据点数量不足，无法拟合直线");
        k = 0.0f;
        b = 0.0f;
        return;
    }
    // Sums in double: the denominator is a difference of two large terms.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const DataPoint& p : dataPoints) {
        sx += p.x;
        sy += p.y;
        sxx += double(p.x) * p.x;
        sxy += double(p.x) * p.y;
    }
    const double meanX = sx / double(n);
    const double meanY = sy / double(n);
    // The summed squared distance of x from its mean, zero when all x are equal. For (0,1), (1,3),
    // (2,5) it is 5 - 3 = 2, giving slope (13 - 9) / 2 = 2 and b = 3 - 2 = 1.
    const double d = sxx - double(n) * meanX * meanX;
    if (std::abs(d) < 1e-6) {
        engine::LogWarning("分母为零，无法拟合直线");
        k = 0.0f;
        b = static_cast<float>(meanY);
        return;
    }
    const double slope = (sxy - double(n) * meanX * meanY) / d;
    k = static_cast<float>(slope);
    b = static_cast<float>(meanY - slope * meanX);
}

}  // namespace Tools

ENGINE_TYPE(Tools::LinearRegression::DataPoint, "Tools.LinearRegression.DataPoint") {
    type.Field("x", &Tools::LinearRegression::DataPoint::x)
        .Field("y", &Tools::LinearRegression::DataPoint::y);
}

ENGINE_TYPE(Tools::LinearRegression, "Tools.LinearRegression") {
    using L = Tools::LinearRegression;
    type.Base<engine::Component>()
        .Field("k", &L::k)
        .Field("b", &L::b)
        .Field("dataPoints", &L::dataPoints)
        .Method("Calculate", &L::Calculate);
}
