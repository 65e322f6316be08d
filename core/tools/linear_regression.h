#pragma once
// LinearRegression: the least-squares straight line y = k·x + b through the
// points set in the scene, fitted at creation and on Calculate().

#include <vector>

#include "engine/component.h"

namespace Tools {

class LinearRegression : public engine::Component {
  public:
    struct DataPoint {
        float x = 0.0f;
        float y = 0.0f;
    };

    // Fields, in declaration order.
    float k = 0.0f;
    float b = 0.0f;
    std::vector<DataPoint> dataPoints;

    void OnCreate() override { Calculate(); }
    // Fewer than 2 points: k = b = 0; all points at one x: k = 0, b = the mean y
    // (each with a warning).
    void Calculate();
    float Evaluate(float x) const { return k * x + b; }
};

}  // namespace Tools
