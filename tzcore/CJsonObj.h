#pragma once

class CJsonCpp;

// Base of the records that read themselves from a JSON object.
class CJsonObj {
public:
    CJsonObj() = default;
    CJsonObj(const CJsonObj&) = default;
    CJsonObj& operator=(const CJsonObj&) = default;

    // Fills the record from the view; true when the record was filled.
    virtual bool Parsing(CJsonCpp& json) = 0;

protected:
    ~CJsonObj() = default;
};
