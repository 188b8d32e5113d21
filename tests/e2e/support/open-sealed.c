/* End-to-end check: opens a sealed list with libsodium alone, from the format's fields as another
 * tool would read them, and prints the opened text. Exits 1 when it does not open.
 * Usage: quillbox_open_sealed <password> <opslimit> <memlimit> <salt> <nonce> <ciphertext>
 * (salt, nonce and ciphertext in standard Base64 with padding, as the sealed object holds them) */
#include <sodium.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned char *decoded(const char *text, size_t *length) {
  const size_t room = strlen(text);
  unsigned char *bytes = malloc(room + 1);
  if (bytes == NULL || sodium_base642bin(bytes, room, text, room, NULL, length, NULL, sodium_base64_VARIANT_ORIGINAL) != 0) {
    fprintf(stderr, "not Base64: %s\n", text);
    exit(2);
  }
  return bytes;
}

int main(int argc, char **argv) {
  if (argc != 7 || sodium_init() < 0) {
    fprintf(stderr, "usage: %s <password> <opslimit> <memlimit> <salt> <nonce> <ciphertext>\n", argv[0]);
    return 2;
  }
  size_t salt_length = 0, nonce_length = 0, sealed_length = 0;
  unsigned char *salt = decoded(argv[4], &salt_length);
  unsigned char *nonce = decoded(argv[5], &nonce_length);
  unsigned char *sealed = decoded(argv[6], &sealed_length);
  if (salt_length != crypto_pwhash_SALTBYTES || nonce_length != crypto_aead_xchacha20poly1305_ietf_NPUBBYTES) return 2;
  unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
  if (crypto_pwhash(key, sizeof key, argv[1], strlen(argv[1]), salt, strtoull(argv[2], NULL, 10),
                    (size_t)strtoull(argv[3], NULL, 10), crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return 1;
  }
  unsigned char *opened = malloc(sealed_length + 1);
  unsigned long long opened_length = 0;
  if (opened == NULL || crypto_aead_xchacha20poly1305_ietf_decrypt(opened, &opened_length, NULL, sealed, sealed_length,
                                                                    NULL, 0, nonce, key) != 0) {
    return 1;
  }
  fwrite(opened, 1, opened_length, stdout);
  return 0;
}
