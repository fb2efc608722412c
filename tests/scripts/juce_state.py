"""Reads and writes the standalone app's settings file: the plug-in state is JUCE's host-state blob
("VC2!", byte count, XML, zero byte) in the framework's own base-64 flavour under the key "filterState"."""

import re
import struct
import xml.etree.ElementTree as ET

_TABLE = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def encode_blob(xml_text):
    data = xml_text.encode() + b"\0"
    blob = struct.pack("<II", 0x21324356, len(data) - 1) + data
    bits = int.from_bytes(blob, "little")
    chars = (len(blob) * 8 + 5) // 6
    return "%d.%s" % (len(blob), "".join(_TABLE[(bits >> (6 * i)) & 63] for i in range(chars)))


def decode_blob(encoded):
    size, _, text = encoded.partition(".")
    bits = 0
    for i, c in enumerate(text):
        bits |= _TABLE.index(c) << (6 * i)
    blob = (bits & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")
    magic, length = struct.unpack("<II", blob[:8])
    assert magic == 0x21324356, "not a host-state blob"
    return blob[8:8 + length].decode()


def write_settings(path, state_xml):
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="filterState" val="%s"/>\n'
                '</PROPERTIES>\n' % encode_blob(state_xml))


def read_state(path):
    root = ET.parse(path).getroot()
    for value in root.iter("VALUE"):
        if value.get("name") == "filterState":
            return ET.fromstring(decode_blob(value.get("val")))
    return None


def param(state, param_id):
    for p in state.iter("PARAM"):
        if p.get("id") == param_id:
            return float(p.get("value"))
    return None
