// Stored records: a key/value record's file and a file of length-prefixed records read back,
// and what was read written again.
#include "fuzz/FuzzSupport.h"
#include "runtime/io/File.h"
#include "runtime/io/FileStream.h"
#include "runtime/io/SharedObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& world = fuzz::World::get();
    const std::string content = fuzz::bytes(data, size);

    // The raw input is written before the object is made, so that the object starts from this
    // content and not from what the previous input's flush left.
    rt::File record(rt::StorageRoot::Private, "sharedobjects/fuzz.json");
    record.write(content);
    {
        rt::SharedObject object("fuzz");
        const nlohmann::json copy = object.data();
        for (const auto& item : copy.items()) object.get(item.key());
        object.set("seen", true);
        object.flush();
    }

    rt::File records(rt::StorageRoot::Private, "records.bin");
    records.write(content);
    rt::FileStream in;
    if (in.open(records, rt::FileMode::Read)) {
        while (in.bytesAvailable() > 0) {
            // When no length-prefixed text can be read, a single byte is tried instead and the
            // loop goes on; when both fail it ends, so it cannot spin on unread bytes.
            if (!in.readUTF() && !in.readByte()) break;
        }
        in.close();
    }
    rt::FileStream::readRecordFile(records);
    world.forgetLog();
    return 0;
}
