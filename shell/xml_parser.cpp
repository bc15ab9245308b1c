/*
 * Turns XML text into a tree of XMLNode in one pass, one character at a time. Step passes each
 * character to the handler of the current mode, and the handlers look ahead in the input to spot
 * multi-character marks. Text collects in a buffer that is flushed into the current element before
 * an opening or closing tag changes which element that is. Opening a kept element pushes its
 * parent on a stack and closing pops it, without comparing tag names. The input is only viewed
 * while reading; the nodes own copies.
 */
#include "shell/xml_parser.h"

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace oak {

namespace {

// Deeper elements are read as text of the deepest kept one: the tree is freed recursively, and
// no sheet of ours comes near this.
constexpr size_t kMaxDepth = 256;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

enum class Mode {
  Text,         // between tags
  TagName,      // after "<"
  Attributes,   // inside an opening tag, after its name
  ClosingTail,  // "</name   >": up to ">"
  Instruction,  // "<? ... ?>"
  Comment,      // "<!-- ... -->"
  Declaration,  // "<!DOCTYPE ...>" and the like
  CData,        // "<![CDATA[ ... ]]>"
};

// Progress through one attribute: b = "c" goes Idle, Name, AfterName, BeforeValue, Quoted and back
// to Idle.
enum class Attr { Idle, Name, AfterName, BeforeValue, Quoted, Unquoted };

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s), root_(std::make_shared<XMLNode>()) {
    root_->Set("_text", std::string());
    current_ = root_;
  }

  std::shared_ptr<XMLNode> Run() {
    // Handlers that consume several characters leave i_ on the last one, since the loop itself
    // adds one.
    for (i_ = 0; i_ < s_.size(); ++i_) Step(s_[i_]);
    return root_;
  }

 private:
  // Gives a NUL past the end, so lookahead at the last character needs no check of its own.
  char At(size_t k) const { return k < s_.size() ? s_[k] : '\0'; }
  bool Ahead(std::string_view w) const { return s_.substr(i_, w.size()) == w; }

  void Step(char c) {
    switch (mode_) {
      case Mode::Instruction:
        if (c == XMLParser::QMARK && At(i_ + 1) == XMLParser::GT) {
          ++i_;
          mode_ = Mode::Text;
        }
        return;
      case Mode::Comment:
        if (Ahead("-->")) {
          i_ += 2;
          mode_ = Mode::Text;
        }
        return;
      case Mode::Declaration:
        // Brackets are counted so that a ">" inside them does not end the declaration: in
        // <!DOCTYPE a [<!ELEMENT b>]> only the last ">" is met at depth 0.
        if (c == '[') ++declDepth_;
        if (c == XMLParser::SQR && declDepth_ > 0) --declDepth_;
        if (c == XMLParser::GT && declDepth_ == 0) mode_ = Mode::Text;
        return;
      case Mode::CData:
        if (Ahead("]]>")) {
          i_ += 2;
          mode_ = Mode::Text;
        } else {
          // Goes to the same buffer as ordinary text, so a CDATA section joins the text around it,
          // and "<" in it opens no tag.
          text_ += c;
        }
        return;
      case Mode::Text: StepText(c); return;
      case Mode::TagName: StepTagName(c); return;
      case Mode::ClosingTail:
        if (c == XMLParser::GT) mode_ = Mode::Text;
        return;
      case Mode::Attributes: StepAttributes(c); return;
    }
  }

  void StepText(char c) {
    if (c != XMLParser::LT) {
      text_ += c;
      return;
    }
    char next = At(i_ + 1);
    if (next == XMLParser::QMARK) {
      ++i_;
      mode_ = Mode::Instruction;
    } else if (next == XMLParser::EXCLAMATION) {
      if (Ahead("<![CDATA[") && i_ + 9 < s_.size()) {
        // Moves from "<" to the second "[" of the nine-character opener; the loop then steps to
        // the first content character.
        i_ += 8;
        mode_ = Mode::CData;
      } else if (Ahead("<!--")) {
        i_ += 3;
        mode_ = Mode::Comment;
      } else {
        ++i_;
        declDepth_ = 0;
        mode_ = Mode::Declaration;
      }
    } else {
      tagName_.clear();
      mode_ = Mode::TagName;
    }
  }

  void StepTagName(char c) {
    // Blanks before the name are skipped, so "< a>" reads as "a"; the first blank after it ends
    // the name.
    if (IsBlank(c)) {
      if (!tagName_.empty()) EndTagName(c);
      return;
    }
    if (c == XMLParser::GT) {
      EndTagName(c);
      return;
    }
    if (c == XMLParser::SLASH && At(i_ + 1) == XMLParser::GT && !tagName_.empty() && tagName_[0] != XMLParser::SLASH) {
      // "<name/>"
      EndTagName(XMLParser::GT);
      ++i_;
      // EndTagName has just made the element current and set Text mode, so closing it here returns
      // to its parent.
      CloseElement();
      return;
    }
    tagName_ += c;
  }

  // Must run before current_ changes, or the text lands in the wrong element. For <a>x<b/>y</a>,
  // "x" is flushed when b opens and "y" when a closes, giving a the text "xy".
  void FlushText() {
    if (!text_.empty()) current_->AppendText(text_);
    text_.clear();
  }

  void CloseElement() {
    // Closings of left-out elements are used up first, so the stack stays matched to the kept
    // ones.
    if (skippedDepth_ > 0) {
      --skippedDepth_;
      return;
    }
    if (stack_.empty()) {
      engine::Log::Warning("[XML] closing tag without an open element ignored");
      current_ = root_;
      return;
    }
    current_ = std::move(stack_.back());
    stack_.pop_back();
  }

  void EndTagName(char ender) {
    if (tagName_.empty()) {  // "<>"
      mode_ = Mode::Text;
      return;
    }
    if (tagName_[0] == XMLParser::SLASH) {
      FlushText();
      CloseElement();
      mode_ = ender == XMLParser::GT ? Mode::Text : Mode::ClosingTail;
      return;
    }
    // The stack size is the number of kept open elements, so the 257th nested level is the first
    // left out.
    if (stack_.size() >= kMaxDepth) {
      if (!depthLogged_) {
        engine::Log::Warning("[XML] elements nested deeper than " + std::to_string(kMaxDepth) + " are left out");
        depthLogged_ = true;
      }
      ++skippedDepth_;
      FlushText();
      mode_ = ender == XMLParser::GT ? Mode::Text : Mode::Attributes;
      skippingTag_ = mode_ == Mode::Attributes;  // its attributes are dropped
      attr_ = Attr::Idle;
      return;
    }
    auto node = std::make_shared<XMLNode>();
    node->Set("_text", std::string());
    node->Set("_name", tagName_);
    FlushText();
    if (tagName_ == "_text" || tagName_ == "_name") {
      // Would overwrite the parent's own name or text; read it but keep it off the table.
      engine::Log::Warning("[XML] element named " + tagName_ + " left out");
    } else {
      current_->ListFor(tagName_).Push(node);
    }
    // The stack and current_ share ownership, which keeps an element alive until it closes even
    // when no list holds it.
    stack_.push_back(current_);
    current_ = node;
    skippingTag_ = false;
    mode_ = ender == XMLParser::GT ? Mode::Text : Mode::Attributes;
    attr_ = Attr::Idle;
  }

  void StoreAttribute(XMLNode::Value value) {
    // A repeated attribute overwrites the earlier value. The argument is a separate copy, so
    // clearing attrValue_ below does not touch it.
    if (!skippingTag_) current_->Set("@" + attrName_, std::move(value));
    attrName_.clear();
    attrValue_.clear();
  }

  // A pending attribute when the tag ends: on "/>" a bare one is true, on ">" it is "".
  void StorePending(bool emptyElement) {
    if (attr_ == Attr::Name || attr_ == Attr::AfterName || attr_ == Attr::BeforeValue || attr_ == Attr::Unquoted) {
      // So <a b/> stores true under "@b", <a b> stores "", and <a b=c/> stores "c".
      if (emptyElement && attrValue_.empty()) {
        StoreAttribute(true);
      } else {
        StoreAttribute(attrValue_);
      }
    }
    attr_ = Attr::Idle;
  }

  void StepAttributes(char c) {
    // Checked before the tag endings, so ">" and "/>" inside quotes stay part of the value.
    if (attr_ == Attr::Quoted) {
      if (c == quote_) {
        StoreAttribute(attrValue_);
        attr_ = Attr::Idle;
      } else {
        attrValue_ += c;
      }
      return;
    }
    // A slash not followed by ">" falls through to the switch, so an unquoted value such as x/y is
    // kept whole.
    if (c == XMLParser::SLASH && At(i_ + 1) == XMLParser::GT) {
      StorePending(true);
      skippingTag_ = false;
      ++i_;
      // Also right for a left-out element: it only lowers skippedDepth_.
      CloseElement();
      mode_ = Mode::Text;
      return;
    }
    if (c == XMLParser::GT) {
      StorePending(false);
      skippingTag_ = false;
      mode_ = Mode::Text;
      return;
    }
    switch (attr_) {
      case Attr::Idle:
        if (!IsBlank(c)) {
          attrName_.assign(1, c);
          attrValue_.clear();
          attr_ = Attr::Name;
        }
        return;
      case Attr::Name:
        if (IsBlank(c)) {
          attr_ = Attr::AfterName;
        } else if (c == XMLParser::EQUALS) {
          attr_ = Attr::BeforeValue;
        } else {
          attrName_ += c;
        }
        return;
      case Attr::AfterName:
        if (IsBlank(c)) return;
        if (c == XMLParser::EQUALS) {
          attr_ = Attr::BeforeValue;
          return;
        }
        StoreAttribute(std::string());  // a bare attribute followed by another
        attrName_.assign(1, c);
        attr_ = Attr::Name;
        return;
      case Attr::BeforeValue:
        if (IsBlank(c)) return;
        if (c == XMLParser::QUOTE || c == XMLParser::QUOTE2) {
          // Only the same quote character ends the value, so "it's" keeps its apostrophe.
          quote_ = c;
          attrValue_.clear();
          attr_ = Attr::Quoted;
        } else {
          attrValue_.assign(1, c);
          attr_ = Attr::Unquoted;
        }
        return;
      case Attr::Unquoted:
        if (IsBlank(c)) {
          StoreAttribute(attrValue_);
          attr_ = Attr::Idle;
        } else {
          attrValue_ += c;
        }
        return;
      case Attr::Quoted: return;  // handled above
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  std::shared_ptr<XMLNode> root_;
  std::shared_ptr<XMLNode> current_;
  // The ancestors of current_, with the root at the bottom; empty when current_ is the root.
  std::vector<std::shared_ptr<XMLNode>> stack_;
  Mode mode_ = Mode::Text;
  Attr attr_ = Attr::Idle;
  std::string text_, tagName_, attrName_, attrValue_;
  char quote_ = XMLParser::QUOTE;
  int declDepth_ = 0;
  // Open elements beyond the depth limit; while it is above zero, current_ stays on the deepest
  // kept element.
  size_t skippedDepth_ = 0;
  bool skippingTag_ = false;
  bool depthLogged_ = false;
};

}  // namespace

std::shared_ptr<XMLNode> XMLParser::Parse(std::string_view content) { return Reader(content).Run(); }

}  // namespace oak
