// The series of one indicator answer in drawing order, with their colour keys and legend labels.
#pragma once

#include "indicator.pb.h"

#include <google/protobuf/repeated_field.h>

#include <string>
#include <vector>

struct IndicatorLine {
    const google::protobuf::RepeatedField<double>* values;
    const char* colorKey;
    const wchar_t* label;  // the legend's text before the value
};

struct IndicatorSeries {
    bool present = false;  // the answer holds a first entry for the indicator
    std::vector<IndicatorLine> lines;
};

// The lines of indicator kind 9 (MACD) to 20 (DMI) from the first entry of its list; the MACD
// histogram is its third line.
IndicatorSeries IndicatorSeriesOf(const tzproto::IndiRsp& rsp, int kind);
