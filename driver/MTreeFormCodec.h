// Where the services factory writes and reads named objects in tree form: the attribute-tree
// stream in full mode, with the driver's defaults filling what a stored tree lacks.
#pragma once

class GDriver;
class KitVIStream;
class KitVOStream;
class MPersistent;

class MTreeFormCodec {
public:
    virtual ~MTreeFormCodec() = default;
    // False when the object could not be written.
    virtual bool write(KitVOStream& stream, const MPersistent& object, GDriver& driver) = 0;
    // A new tree, or null when the stream holds none.
    virtual MPersistent* read(KitVIStream& stream, GDriver& driver) = 0;
};
