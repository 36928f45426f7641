#include "core/BinaryDataProperty.h"

#include <cstring>
#include <memory>
#include <typeinfo>

namespace pictavo {

namespace {

// librevenge keeps its binary-data property class private. We recognise it by
// its dynamic type, taken from a property librevenge itself made.
struct BinaryKind {
    std::unique_ptr<librevenge::RVNGProperty> sample;
    bool directBuffer = false;
};

// The private class holds a single RVNGBinaryData after its vtable. Reading it
// in place spares a Base64 round trip of many megabytes, but we only do so once
// a probe has shown that the layout is what we expect.
class BinaryDataPropertyView : public librevenge::RVNGProperty {
  public:
    librevenge::RVNGBinaryData data;
};

const librevenge::RVNGBinaryData& viewData(const librevenge::RVNGProperty& property) {
    return reinterpret_cast<const BinaryDataPropertyView&>(property).data;
}

const BinaryKind& binaryKind() {
    static const BinaryKind kind = [] {
        static const unsigned char probe[] = {'P', 'i', 'c', 't', 'a', 'v', 'o', 0, 1, 2, 3};
        BinaryKind k;
        k.sample.reset(librevenge::RVNGPropertyFactory::newBinaryDataProp(probe, sizeof probe));
        const librevenge::RVNGBinaryData& data = viewData(*k.sample);
        k.directBuffer = sizeof(BinaryDataPropertyView) == sizeof(void*) * 2 && data.size() == sizeof probe &&
                         data.getDataBuffer() && std::memcmp(data.getDataBuffer(), probe, sizeof probe) == 0;
        return k;
    }();
    return kind;
}

} // namespace

bool BinaryDataProperty::isBinaryData(const librevenge::RVNGProperty& property) {
    return typeid(property) == typeid(*binaryKind().sample);
}

bool BinaryDataProperty::bytes(const librevenge::RVNGProperty& property, librevenge::RVNGBinaryData& holder,
                               const unsigned char*& bytes, std::size_t& size) {
    const BinaryKind& kind = binaryKind();
    if (typeid(property) != typeid(*kind.sample))
        return false;
    if (kind.directBuffer) {
        const librevenge::RVNGBinaryData& data = viewData(property);
        bytes = data.getDataBuffer();
        size = data.size();
        return true;
    }
    holder = librevenge::RVNGBinaryData(property.getStr());
    bytes = holder.getDataBuffer();
    size = holder.size();
    return true;
}

} // namespace pictavo
