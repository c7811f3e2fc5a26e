// Builds small Windows metafiles word by word for the tests and the fuzz seeds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class WmfBuilder {
 public:
  explicit WmfBuilder(std::uint16_t objects = 4) : m_objects(objects) {}

  WmfBuilder& placeable(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                        std::uint16_t units) {
    m_placeable = {
        0xCDD7, 0x9AC6, 0, std::uint16_t(left), std::uint16_t(top), std::uint16_t(right), std::uint16_t(bottom), units,
        0,      0,      0};
    return *this;
  }
  WmfBuilder& record(std::uint16_t function, std::vector<std::uint16_t> params) {
    const std::uint32_t size = std::uint32_t(params.size() + 3);
    m_records.push_back(std::uint16_t(size & 0xFFFF));
    m_records.push_back(std::uint16_t(size >> 16));
    m_records.push_back(function);
    m_records.insert(m_records.end(), params.begin(), params.end());
    return *this;
  }
  // Text bytes as the file holds them, padded to whole words.
  static std::vector<std::uint16_t> text_words(const std::string& bytes) {
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i < bytes.size(); i += 2)
      words.push_back(
          std::uint16_t(std::uint8_t(bytes[i]) | (i + 1 < bytes.size() ? std::uint8_t(bytes[i + 1]) << 8 : 0)));
    return words;
  }
  static std::vector<std::uint16_t> colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {std::uint16_t(r | g << 8), b};
  }

  // The whole file; size_override replaces the header's size field (in words).
  std::vector<std::uint8_t> bytes(std::int64_t size_override = -1, std::uint16_t type = 1) const {
    std::vector<std::uint16_t> words = m_placeable;
    const std::uint32_t size = std::uint32_t(9 + m_records.size() + 3);
    const std::uint32_t stated = size_override >= 0 ? std::uint32_t(size_override) : size;
    const std::vector<std::uint16_t> header = {
        type, 9, 0x0300, std::uint16_t(stated & 0xFFFF), std::uint16_t(stated >> 16), m_objects, 0, 0, 0};
    words.insert(words.end(), header.begin(), header.end());
    words.insert(words.end(), m_records.begin(), m_records.end());
    for (std::uint16_t w : {3, 0, 0}) words.push_back(w);  // end of file record
    std::vector<std::uint8_t> out;
    for (std::uint16_t w : words) out.push_back(std::uint8_t(w & 0xFF)), out.push_back(std::uint8_t(w >> 8));
    return out;
  }

 private:
  std::uint16_t m_objects;
  std::vector<std::uint16_t> m_placeable;
  std::vector<std::uint16_t> m_records;
};
