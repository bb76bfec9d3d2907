// Every way in which a text can fail to be a usable pairing code, each with its own answer.
import { describe, expect, it } from 'vitest';
import { readPairingCode } from '../src/core/pairingCode';
import { english } from '../src/i18n/en';

const good = {
  type: 'tallyfox.pairing',
  version: 1,
  backendURL: 'https://relay.example.org',
  pairingID: 'k3Jv0mQ2',
  relaySecret: 'token',
  e2eSecret: 'secret',
};

function read(changes: Record<string, unknown>) {
  return readPairingCode(JSON.stringify({ ...good, ...changes }));
}

describe('a pairing code', () => {
  it.each([
    ['https://relay.example.org', 'https://relay.example.org'],
    ['https://relay.example.org/', 'https://relay.example.org'],
    ['HTTPS://Relay.Example.org:443', 'https://relay.example.org'],
    ['https://relay.example.org:8443', 'https://relay.example.org:8443'],
    ['http://localhost:7777', 'http://localhost:7777'],
    ['http://127.0.0.1:7777', 'http://127.0.0.1:7777'],
    ['http://[::1]:7777', 'http://[::1]:7777'],
  ])('names a relay: %s', (backendURL, origin) => {
    expect(read({ backendURL })).toMatchObject({ code: { backendURL: origin } });
  });

  it('is read with other members, in any order, with spaces around it', () => {
    const { type, ...rest } = good;
    expect(readPairingCode(`\n ${JSON.stringify({ ...rest, extra: [1], type })}\n`)).toHaveProperty('code');
  });

  it.each([
    ['empty', ''],
    ['empty', ' \n\u0085\t'],
    ['tooLong', `{"a":"${'x'.repeat(5000)}"}`],
    ['notJson', 'https://relay.example.org'],
    ['notJson', '{"type":"tallyfox.pairing"'],
    ['notJson', '[]'],
    ['notJson', 'null'],
    ['notJson', '"tallyfox.pairing"'],
    ['notTallyfox', '{}'],
    ['notTallyfox', '{"type":"other.pairing","version":1}'],
    ['incomplete', '{"type":7}'],
  ])('is refused as %s: %.40s', (problem, text) => {
    expect(readPairingCode(text)).toEqual({ problem });
  });

  it.each([
    ['otherVersion', { version: 2 }],
    ['otherVersion', { version: 0 }],
    ['incomplete', { version: '1' }],
    ['incomplete', { version: null }],
    ['incomplete', { version: 1.5 }],
    ['incomplete', { backendURL: undefined }],
    ['incomplete', { backendURL: 7 }],
    ['noAddress', { backendURL: '' }],
    ['badAddress', { backendURL: 'relay.example.org' }],
    ['badAddress', { backendURL: 'wss://relay.example.org' }],
    ['badAddress', { backendURL: 'javascript:alert(1)' }],
    ['badAddress', { backendURL: 'https://relay.example.org/path' }],
    ['badAddress', { backendURL: 'https://relay.example.org/?x' }],
    ['badAddress', { backendURL: 'https://relay.example.org/#x' }],
    ['badAddress', { backendURL: 'https://kim:pass@relay.example.org' }],
    ['badAddress', { backendURL: 'https://' }],
    ['insecureAddress', { backendURL: 'http://relay.example.org' }],
    ['insecureAddress', { backendURL: 'http://localhost.example.org' }],
    ['badPairingID', { pairingID: '' }],
    ['badPairingID', { pairingID: 'a b' }],
    ['badPairingID', { pairingID: 'ä' }],
    ['badPairingID', { pairingID: 'x'.repeat(129) }],
    ['incomplete', { pairingID: null }],
    ['noRelaySecret', { relaySecret: '' }],
    ['incomplete', { relaySecret: undefined }],
    ['noSealingSecret', { e2eSecret: '' }],
    ['noSealingSecret', { e2eSecret: '\u0085 \u2003' }],
    ['incomplete', { e2eSecret: false }],
  ])('is refused as %s: %j', (problem, changes) => {
    expect(read(changes)).toEqual({ problem });
  });

  it('is refused with a sentence of its own for each problem', () => {
    const sentences = Object.values(english.pairing.problems);
    expect(new Set(sentences).size).toBe(sentences.length);
  });
});
