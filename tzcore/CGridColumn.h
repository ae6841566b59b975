/*
 * Holds what one quote-list column shows and how it looks. Height, width, alignment and margin
 * each exist twice, as a current value and as a default that BackDefault copies back over it. The
 * setters are independent of each other, so a loader has to set both. Fields, reference fields and
 * connectors are three separate lists, filled by appending and read by position.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One column of a quote-list column set: its sizes, alignment, sort mode and the data fields its
// cells join.
class CGridColumn {
public:
    struct CGRIDFIELD {
        int32_t id = 0;
        std::string field;
        std::string fmt_func;
    };

    // The sign carries the meaning: GetColumnName tests for below or above zero, and
    // CGridLayout::GetSortColumn takes a nonzero mode as sorted, so NoSort has to stay 0.
    enum EmSortMode { SortDown = -1, NoSort = 0, SortUp = 1 };

    void SetID(uint32_t id) { m_id = id; }
    uint32_t GetID() const { return m_id; }
    void SetColumnName(const std::string& name) { m_name = name; }
    std::string GetColumnName() const;
    void SetHeight(uint32_t v) { m_height = v; }
    uint32_t GetHeight() const { return m_height; }
    void SetDftHeight(uint32_t v) { m_dftHeight = v; }
    uint32_t GetDftHeight() const { return m_dftHeight; }
    void SetWidth(uint32_t v) { m_width = v; }
    uint32_t GetWidth() const { return m_width; }
    void SetDftWidth(uint32_t v) { m_dftWidth = v; }
    uint32_t GetDftWidth() const { return m_dftWidth; }
    void SetAlign(uint32_t v) { m_align = v; }
    uint32_t GetAlign() const { return m_align; }
    void SetDftAlign(uint32_t v) { m_dftAlign = v; }
    uint32_t GetDftAlign() const { return m_dftAlign; }
    void SetMargin(uint32_t v) { m_margin = v; }
    uint32_t GetMargin() const { return m_margin; }
    void SetDftMargin(uint32_t v) { m_dftMargin = v; }
    uint32_t GetDftMargin() const { return m_dftMargin; }
    void EnableSort(EmSortMode mode) { m_sortMode = mode; }
    EmSortMode GetSortMode() const { return m_sortMode; }

    void PushFieldVct(CGRIDFIELD field) { m_fields.push_back(std::move(field)); }
    // The reference points into m_fields, so a later PushFieldVct can invalidate it; a position
    // past the end gives a shared empty field.
    const CGRIDFIELD& GetField(unsigned pos) const;
    int GetFieldSize() const { return static_cast<int>(m_fields.size()); }
    void PushConnectorVct(const std::string& text) { m_connectors.push_back(text); }
    std::string GetConnector(unsigned pos) const;
    int GetConnectorSize() const { return static_cast<int>(m_connectors.size()); }
    void PushRefFieldVct(CGRIDFIELD field) { m_refFields.push_back(std::move(field)); }
    const CGRIDFIELD& GetRefField(unsigned pos) const;
    int GetRefFieldSize() const { return static_cast<int>(m_refFields.size()); }

private:
    // CGridLayout resets its columns through the private BackDefault.
    friend class CGridLayout;
    void BackDefault();

    uint32_t m_id = 0;
    std::string m_name;
    uint32_t m_height = 0;
    uint32_t m_dftHeight = 0;
    uint32_t m_width = 0;
    uint32_t m_dftWidth = 0;
    uint32_t m_align = 0;
    uint32_t m_dftAlign = 0;
    uint32_t m_margin = 0;
    uint32_t m_dftMargin = 0;
    EmSortMode m_sortMode = NoSort;
    std::vector<CGRIDFIELD> m_fields;
    std::vector<std::string> m_connectors;
    std::vector<CGRIDFIELD> m_refFields;
};
