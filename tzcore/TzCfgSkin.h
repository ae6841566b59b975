// The look of the terminal as its skin files give it: layout.json (sizes of the frame's parts,
// pop-up boxes, buttons, input boxes, controls and the fonts), img.json and img0.json (image
// paths), tabstyle.json and editstyle.json (colours of tab bars and edit boxes) and
// colorstyle.json (colours by name).
//
// Threads: any thread. The records live in one store under its own lock; the loads fill it on
// the thread that starts the program, the getters copy out what they answer and hand out no
// reference into the store. Ownership: static functions over the module-wide store, which lives
// as long as the library.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <tzbase/Windows.h>

struct TRgbColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// One size entry of the "style" lists of buttons and input boxes.
struct TBaseInfo {
    int width = 0;
    int height = 0;
};

// Sizes of the main frame's parts (layout.json "mainframe").
struct TMainFrame {
    int topmenu_w = 0, topmenu_h = 0;
    int leftnavigation_w = 0, leftnavigation_h = 0, leftnavigation_select_w = 0,
        leftnavigation_select_h = 0;
    int tabnavigation_w = 0, tabnavigation_h = 0, tabnavigation_tabtitle_h = 0,
        tabnavigation_content_h = 0;
    int rightsidebar_w = 0, rightsidebar_h = 0, rightsidebar_space = 0;
    int leftsidebar_w = 0, leftsidebar_h = 0, leftsidebar_space = 0;
    int wordnavigation_w = 0, wordnavigation_h = 0;
};

// Sizes of pop-up boxes (layout.json "popup-box").
struct TPopUpBox {
    int title_word = 0;
    int captions_w = 0, captions_h = 0;
    int msgtab_title_h = 0, msgtab_tabmsg_h = 0;
    int content_box_x = 0, content_box_y = 0;
    int btnspace = 0;
};

struct TButtonInfo {
    int word_contrl_w = 0;
    int word_contrl_h = 0;
    std::vector<TBaseInfo> style;
};

struct TInputBox {
    int word_contrl_w = 0;
    std::vector<TBaseInfo> style;
};

struct TControls {
    int checkcontrol_w = 0, checkcontrol_h = 0, checkcontrol_word_contrl_w = 0;
    int radiocontrol_w = 0, radiocontrol_h = 0, radiocontrol_word_contrl_w = 0;
};

// Image paths of img.json, each named by its member path below "imgs".
struct TTzImgInfo {
    std::string back_img;
    std::string btn_style_01_d;
    std::string btn_style_01_h;
    std::string btn_style_01_n;
    std::string btn_style_01_p;
    std::string button_hover;
    std::string button_normal;
    std::string button_pressed;
    std::string button_disabled;
    std::string checkbox_disable;
    std::string checkbox_hover;
    std::string checkbox_normal;
    std::string checkbox_part_normal;
    std::string checkbox_pressed;
    std::string checkbox_s_disabled;
    std::string checkbox_s_hover;
    std::string checkbox_s_normal;
    std::string checkbox_s_pressed;
    std::string editbox_disabled;
    std::string editbox_focus;
    std::string editbox_normal;
    std::string heart_img;
    std::string icon_on_img;
    std::string info_img;
    std::string input_disabled;
    std::string input_hover;
    std::string input_normal;
    std::string input_pressed;
    std::string live_img;
    std::string quot_img;
    std::string radiobox_normalex;
    std::string radiobox_selectedex;
    std::string refresh_img;
    std::string scroll_bar_downbacknornal;
    std::string scroll_bar_downhover;
    std::string scroll_bar_downnormal;
    std::string scroll_bar_downpress;
    std::string scroll_bar_midbacknormal;
    std::string scroll_bar_midhover;
    std::string scroll_bar_midnormal;
    std::string scroll_bar_midpress;
    std::string scroll_bar_upbacknormal;
    std::string scroll_bar_uphover;
    std::string scroll_bar_upnormal;
    std::string scroll_bar_uppress;
    std::string searchbtn_img;
    std::string style_img;
    std::string user_img;
    std::string systembtn_minbtn;
    std::string systembtn_normalbtn;
    std::string systembtn_closebtn;
    std::string systembtn_maxbtn;
    std::string systembtn_normalbtn1;
    std::string systembtn_minbtn1;
};

// Images of one icon by state (img0.json "icons"."icon").
struct TImgIcon {
    std::string normal;
    std::string light;
    std::string press;
    std::string disabled;
};

struct TMaxMinIcon {
    std::string leftdown;
    std::string rightdown;
    std::string rightup;
    std::string leftup;
};

// Image paths of img0.json, each named by its member path below "imgs".
struct TTzImgInfoNew {
    std::string btnicon_btn_list;
    std::string btnicon_btn_add;
    std::string btnicon_btn_sub;
    std::string btnicon_btn_press;
    std::string navigation_user;
    std::string navigation_live_nor;
    std::string navigation_live_down;
    std::string navigation_heart_nor;
    std::string navigation_heart_down;
    std::string navigation_info_nor;
    std::string navigation_info_down;
    std::string navigation_quot_nor;
    std::string navigation_quot_down;
    std::string scroll_mid;
    std::string scroll_up;
    std::string scroll_down;
    std::string upanddown_bigup;
    std::string upanddown_midup;
    std::string upanddown_smlup;
    std::string upanddown_bigdown;
    std::string upanddown_middown;
    std::string upanddown_smldown;
    std::string lock_lock;
    std::string lock_unlock;
    std::string net_network;
    std::string net_nonetwork;
    std::string searchbtn;
    std::string logo_menubarlogo;
    std::string logo_popupboslogo;
    std::string downarrow;
    std::string pic;
    std::string user;
    std::string window_bigwindows_nor;
    std::string window_bigwindows_highlight;
    std::string window_bigwindows_down;
    std::string window_miniwindow_nor;
    std::string window_miniwindow_Highlight;
    std::string window_miniwindow_down;
    std::string window_closewindow_nor;
    std::string window_closewindow_highlight;
    std::string window_closewindow_down;
    std::string window_normal;
    std::string window_normalhight;
    std::vector<TImgIcon> icons;
    TMaxMinIcon maxminicon;
    std::string indentbtn_left;
    std::string indentbtn_right;
    std::string indentbtn_up;
    std::string indentbtn_down;
};

// Colours of one tab bar style (tabstyle.json).
struct TTabStyle {
    TRgbColor backgroundclr, normalclr, hoverclr, textnormalclr, clickclr, textclickclr;
};

// Colours of one edit box style (editstyle.json).
struct TEditStyle {
    TRgbColor bkgndnormal, bkgndfocus, bkgnddisable, fatherback;
};

// Indices, in file order, into the lists of the skin files.
enum EmButtonWH : int { ButtonWH0 = 0 };
enum EmInputBoxWH : int { InputBoxWH0 = 0 };
enum EmFontStyle : int { FontStyle0 = 0 };
enum EmImgIcon : int { ImgIcon0 = 0 };
enum EmTabStyleClr : int { TabStyleClr0 = 0 };
enum EmEditSyleClr : int { EditSyleClr0 = 0 };

// Colour text with a "0x" prefix, read as one hexadecimal number: bits 16-23
// red, 8-15 green, 0-7 blue. Used by the style readers of the library.
TRgbColor ParseHexColor(const std::string& text);

class TzCfgSkin {
public:
    // Reads the sections of layout.json (the name in the cfg folder) into the store; false when
    // the file does not parse. A section that is absent leaves its records as they are; a list
    // found in the file replaces the stored one.
    static bool LoadLayout(const std::string& name);
    // Reads img.json, tabstyle.json, editstyle.json, colorstyle.json and img0.json, in this
    // order; a file that does not parse leaves its records as they were.
    static void LoadSkinFiles();

    static TMainFrame MainFrame();
    static TPopUpBox PopUpBox();
    static TButtonInfo Button();
    static TInputBox InputBox();
    static TControls Controls();
    static TTzImgInfo Images();
    static TTzImgInfoNew NewImages();
    static TMaxMinIcon MaxMinIcon();
    // The entries of the lists at index, in file order; all zero or empty out of range.
    static TBaseInfo ButtonSize(int index);
    static TBaseInfo InputBoxSize(int index);
    static LOGFONTW FontStyle(int index);
    static TImgIcon NewImageIcon(int index);
    static TTabStyle TabStyle(int index);
    static TEditStyle EditStyle(int index);
    // The colour of that name in colorstyle.json (red in the low byte); 0 when unknown.
    static COLORREF Color(const std::string& name);

private:
    friend class TzCfg;
    // Puts every record back to its state before the first load.
    static void Reset();
};
